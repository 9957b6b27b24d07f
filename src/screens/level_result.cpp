#include <cstddef>
#include <string>

#include "arena/players.h"
#include "engine/cp1251.h"
#include "engine/text_catalogue.h"
#include "scenery/scenery.h"
#include "screens/comforts.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "state/parking.h"

namespace vt {

void LevelResultStep(Game& g) {
  const std::string kLevel = TrText("Уровень ");
  const std::string kPassed = TrText(" пройден.");
  const std::string kFailed = TrText(" завален!");
  const std::string kGameOver = TrText("Игра окончена");
  const std::string kSeparator = TrText(" - ");
  const std::string kAlive = TrText(" очков.В добром здравии(");
  const std::string kHealthPoints = TrText(" очков здоровья)");
  const std::string kDead = TrText(" очков.Скоропостижно помер.");
  const std::string kClick = TrText("Кликните для продолжения");

  FrameCounterStep(g);
  DecorFall(g);
  ParkFigures(g.BombSlot);
  ParkFigures(g.FlameSlot);

  const bool survivor = AnyPlayerStanding(g);
  if (g.GameMode == Mode::gmArcade) {
    g.Canvas.TextOut(270, 0, kGameOver);
  } else {
    g.Canvas.TextOut(270, 0,
                     kLevel + std::to_string(g.LevelNumber) + (survivor ? kPassed : kFailed));
  }

  for (int p = 0; p < kPlayerSlots; p++) {
    PlayerSlotRecord& slot = g.PlayerSlot[static_cast<size_t>(p)];
    if (slot.Present) {
      // Slots are numbered from 0 here, unlike the setup screen's 1..4 (from 1 with the
      // comforts).
      const int number = ComfortsOn(g) ? p + 1 : p;
      std::string line =
          PlayerWord() + std::to_string(number) + kSeparator + std::to_string(slot.Score);
      if (slot.Health > 0) {
        line += kAlive + std::to_string(slot.Health) + kHealthPoints;
      } else {
        line += kDead;
      }
      g.Canvas.TextOut(100, 150 + 25 * p, line);
    } else if ((g.Network.goneSlots >> p) & 1) {
      // Its machine left a network game.
      g.Canvas.TextOut(100, 150 + 25 * p,
                       PlayerWord() + std::to_string(p) + kSeparator + std::to_string(slot.Score) +
                           LeftTheGame());
    }
    // A new life for 30000 points, also for absent slots; shown from the next frame on.
    if (slot.Health <= 0 && slot.Score >= 30000) {
      slot.Health = slot.Character.Health;
      slot.Score -= 30000;
    }
  }

  g.Canvas.TextOut(270, 300, kClick);
  DrawRetryButton(g);
  Sprite& arena = *g.ArenaSprite;
  if (arena.Y < kParkedY) arena.Y = arena.Y + (kParkedY - arena.Y) / 15;
  DecorAnimateFixed(g);
  // Arcade has no next-level choice of its own here: a held button leaves for the menu.
  if (g.GameMode == Mode::gmArcade && g.MouseHeld) g.ScreenState = Screen::ssMainMenu;
}

}  // namespace vt
