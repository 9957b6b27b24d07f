#include "screens/texts.h"

#include <array>
#include <cstddef>

#include "engine/cp1251.h"
#include "engine/pad_codes.h"

namespace vt {

const std::string& KeyActionName(int action) {
  static const std::array<std::string, 5> kNames = {
      Utf8ToCp1251("Вверх"),  Utf8ToCp1251("Вниз"),  Utf8ToCp1251("Влево"),
      Utf8ToCp1251("Вправо"), Utf8ToCp1251("Бомба"),
  };
  return kNames.at(static_cast<size_t>(action));
}

const std::string& PlayerWord() {
  static const std::string kPlayer = Utf8ToCp1251("Игрок ");
  return kPlayer;
}

const std::string& LeftTheGame() {
  static const std::string kLeft = Utf8ToCp1251(". Вышел из игры: его машина отключилась.");
  return kLeft;
}

std::string KeyLabel(int action, int32_t code) {
  // The character of the code itself, whatever it is; a code of 0 yields a NUL character.
  const char shown = static_cast<char>(static_cast<uint8_t>(code & 0xFF));
  return KeyActionName(action) + ":" + std::to_string(code) + "(" + std::string(1, shown) + ")";
}

std::string PadInputLabel(int32_t code) {
  // Short enough that "Пульт 8: " and the longest name fit beside a right-hand key button.
  static const std::array<const char*, pad::kInputCount> kNames = {
      "A",       "B",         "X",         "Y",         "Назад",     "Домой",    "Старт",
      "Л. стик", "П. стик",   "Л. бампер", "П. бампер", "↑",         "↓",        "←",
      "→",       "П. стик ↑", "П. стик ↓", "П. стик ←", "П. стик →", "Л. курок", "П. курок"};
  if (!pad::IsPadCode(code)) return {};
  return "Пульт " + std::to_string(pad::PadOf(code) + 1) + ": " +
         kNames[static_cast<size_t>(pad::InputOf(code))];
}

}  // namespace vt
