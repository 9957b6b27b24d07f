#include <array>
#include <cstddef>
#include <string>

#include "engine/cp1251.h"
#include "engine/key_codes.h"
#include "engine/rounding.h"
#include "scenery/scenery.h"
#include "screens/screens.h"
#include "screens/texts.h"

namespace vt {
namespace {

constexpr int kCreditLines = 15;

const std::array<std::string, kCreditLines>& Credits() {
  static const std::array<std::string, kCreditLines> kCredits = {
      Utf8ToCp1251("Vertushan"),
      Utf8ToCp1251("Программирование: команда Вертушана"),
      Utf8ToCp1251("Графика: генератор Вертушана"),
      Utf8ToCp1251("Музыка и звуки: наш нотный станок"),
      Utf8ToCp1251("Уровни и истории: бобровое бюро"),
      Utf8ToCp1251("----"),
      Utf8ToCp1251("Спасибо всем, кто взрывал кирпичи"),
      Utf8ToCp1251("и терпел бомбы соседа по клавиатуре."),
      Utf8ToCp1251("----"),
      Utf8ToCp1251("Отдельное спасибо нашим испытателям!"),
      Utf8ToCp1251("Бобры идут!"),
      Utf8ToCp1251("Сделано командой Вертушана"),
      Utf8ToCp1251("2026 год"),
      Utf8ToCp1251("Скорее жми Escape!"),
      std::string(),
  };
  return kCredits;
}

}  // namespace

void AboutStep(Game& g) {
  FrameCounterStep(g);
  DecorFall(g);
  DecorAnimateFixed(g);
  MenuButtonsLeave(g);
  for (int i = 0; i < kCreditLines; i++) {
    int32_t& y = g.ScrollLineY[static_cast<size_t>(i)];
    const int32_t target = 20 * i + 10;
    // The step rounds to 0 at a distance of 15, so line i rests at 25 + 20i.
    if (y > target) y = y - Round((y - target) / 30.0);
  }
  LogoLeaves(g);
  DrawMenuTexts(g);
  const auto& credits = Credits();
  for (int i = 0; i < kCreditLines; i++) {
    const std::string& line = credits[static_cast<size_t>(i)];
    if (line.empty()) continue;
    g.Canvas.TextOut(370 - Round((TextLength(line) + 4) * 3.75),
                     g.ScrollLineY[static_cast<size_t>(i)], line);
  }
  if (g.Keyboard.IsDown(vk::Escape)) g.ScreenState = Screen::ssMainMenu;
}

}  // namespace vt
