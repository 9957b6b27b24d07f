/*
 * Builds short labels for the screens, looking the words up at each call so that nothing
 * translated is kept between calls. The key and player texts go through TrText, while
 * PadInputLabel goes through Tr and stays in UTF-8, so the two kinds of string must not be joined
 * as they are. KeyLabel puts KeyActionName's word before the code.
 */
#include "screens/texts.h"

#include <array>
#include <cstddef>

#include "engine/cp1251.h"
#include "engine/pad_codes.h"
#include "engine/text_catalogue.h"

namespace vt {

// The table keeps the source words and the lookup is made on the way out, so being static does not
// freeze a language. An action outside 0..4 makes at() throw std::out_of_range.
std::string KeyActionName(int action) {
  static const std::array<const char*, 5> kNames = {
      N_("Вверх"), N_("Вниз"), N_("Влево"), N_("Вправо"), N_("Бомба"),
  };
  return TrText(kNames.at(static_cast<size_t>(action)));
}

std::string PlayerWord() {
  const std::string kPlayer = TrText("Игрок ");
  return kPlayer;
}

std::string LeftTheGame() {
  const std::string kLeft = TrText(". Вышел из игры: его машина отключилась.");
  return kLeft;
}

std::string KeyLabel(int action, int32_t code) {
  // The character of the code itself, whatever it is; a code of 0 yields a NUL character.
  const char shown = static_cast<char>(static_cast<uint8_t>(code & 0xFF));
  // The number is the whole code, the character its low byte: 321 would show as 321(A), since 321
  // & 0xFF is 65.
  return KeyActionName(action) + ":" + std::to_string(code) + "(" + std::string(1, shown) + ")";
}

std::string PadInputLabel(int32_t code) {
  // Short enough that "Пульт 8: " and the longest name fit beside a right-hand key button.
  static const std::array<const char*, pad::kInputCount> kNames = {"A",
                                                                   "B",
                                                                   "X",
                                                                   "Y",
                                                                   N_("Назад"),
                                                                   N_("Домой"),
                                                                   N_("Старт"),
                                                                   N_("Л. стик"),
                                                                   N_("П. стик"),
                                                                   N_("Л. бампер"),
                                                                   N_("П. бампер"),
                                                                   "↑",
                                                                   "↓",
                                                                   "←",
                                                                   "→",
                                                                   N_("П. стик ↑"),
                                                                   N_("П. стик ↓"),
                                                                   N_("П. стик ←"),
                                                                   N_("П. стик →"),
                                                                   N_("Л. курок"),
                                                                   N_("П. курок")};
  // Must come first: the code is taken apart and the table indexed, without a bounds check, just
  // for codes that pass.
  if (!pad::IsPadCode(code)) return {};
  // Pads count from 0 in the code and from 1 on the screen, so pad 1 reads "Пульт 2".
  return Tr("Пульт ") + std::to_string(pad::PadOf(code) + 1) + ": " +
         Tr(kNames[static_cast<size_t>(pad::InputOf(code))]);
}

}  // namespace vt
