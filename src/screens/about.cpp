/*
 * Runs one frame of the credits screen: the shared scenery moves on, the menu and logo glide away,
 * and the credit lines rise to their places. Positions live in Game between frames, and each glide
 * runs before the drawing that uses it.
 */
#include <array>
#include <cstddef>
#include <string>

#include "engine/cp1251.h"
#include "engine/key_codes.h"
#include "engine/rounding.h"
#include "engine/text_catalogue.h"
#include "scenery/scenery.h"
#include "screens/screens.h"
#include "screens/texts.h"

namespace vt {
namespace {

// With an entry too few in the list, the last pointer would be null and still reach TrText.
constexpr int kCreditLines = 15;

const std::array<const char*, kCreditLines>& Credits() {
  static const std::array<const char*, kCreditLines> kCredits = {
      "Vertushan",
      N_("Программирование: команда Вертушана"),
      N_("Графика: генератор Вертушана"),
      N_("Музыка и звуки: наш нотный станок"),
      N_("Уровни и истории: бобровое бюро"),
      "----",
      N_("Спасибо всем, кто взрывал кирпичи"),
      N_("и терпел бомбы соседа по клавиатуре."),
      "----",
      N_("Отдельное спасибо нашим испытателям!"),
      N_("Бобры идут!"),
      N_("Сделано командой Вертушана"),
      N_("2026 год"),
      N_("Скорее жми Escape!"),
      "",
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
    const std::string line = TrText(credits[static_cast<size_t>(i)]);
    if (line.empty()) continue;
    g.Canvas.TextOut(370 - Round((TextLength(line) + 4) * 3.75),
                     g.ScrollLineY[static_cast<size_t>(i)], line);
  }
  if (g.Keyboard.IsDown(vk::Escape)) g.ScreenState = Screen::ssMainMenu;
}

}  // namespace vt
