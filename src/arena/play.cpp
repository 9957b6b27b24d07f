#include "arena/play.h"

#include <string>

#include "arena/battle.h"
#include "arena/bombs.h"
#include "arena/bricks.h"
#include "arena/enemies.h"
#include "arena/map.h"
#include "arena/players.h"
#include "engine/cp1251.h"
#include "engine/key_codes.h"
#include "engine/rounding.h"
#include "engine/text_catalogue.h"
#include "scenery/scenery.h"
#include "state/parking.h"

namespace vt {
namespace {

std::string WorldName(int index) {
  const std::string kNames[5] = {
      TrText("Деревня"),        TrText("Тюрьма"),  TrText("Бойня"),
      TrText("Странное место"), TrText("Антимир"),
  };
  return index >= 0 && index < 5 ? kNames[index] : std::string();
}

void DrawLevelTitle(Game& g) {
  const std::string kLevel = TrText("Уровень ");
  const int y = Round(g.ArenaTop());
  if (g.GameMode == Mode::gmCampaign) {
    const std::string title =
        kLevel + std::to_string(g.LevelNumber) + "." + WorldName(g.WorldIndex);
    // Code page 1251: one byte per character.
    g.Canvas.TextOut(320 - Round(static_cast<double>(title.size()) * 3.9), y, title);
  } else if (g.GameMode == Mode::gmRandom) {
    g.Canvas.TextOut(280, y, kLevel + std::to_string(g.LevelNumber));
  }
}

}  // namespace

void EndLevel(Game& g) {
  ParkFigures(g.EnemySlot);
  ParkFigures(g.BombSlot);
  ParkFigures(g.FlameSlot);
  g.ScreenState = Screen::ssLevelResult;
}

int PatternCount(const Sprite& s) {
  return s.List != nullptr && s.List->HasItem(s.Item) ? s.List->Item(s.Item).PatternCount() : 0;
}

void PlayFrame(Game& g) {
  if (InBattle(g)) {
    BattlePlayFrame(g);
    return;
  }
  g.PlayedSinceActivation = 1;
  FrameCounterStep(g);
  DecorFall(g);
  SetupButtonsLeave(g);

  // From Y 500 the arena takes 60 frames and rests just above 0.
  Sprite& arena = *g.ArenaSprite;
  if (arena.Y > 0) arena.Y = arena.Y - (arena.Y + 1) / 10;

  StoryLinesLeave(g);

  for (int p = 0; p < kPlayerSlots; ++p) UpdatePlayer(g, p);
  PlayerFlicker(g);
  UpdateBombs(g);
  UpdateFlames(g);
  for (int e = 0; e < kEnemySlots; ++e) UpdateEnemy(g, e);
  UpdateCrumbles(g);
  UpdatePrize(g);
  UpdateGate(g);  // the arcade gate too is hidden under its brick; it only never bursts

  // The figures stay where they fell; the result screen parks bombs and flames itself.
  if (!AnyPlayerStanding(g)) g.ScreenState = Screen::ssLevelResult;

  if (g.Keyboard.IsDown(vk::Escape)) {
    // The game is abandoned: the result screen finds no living player.
    ParkFigures(g.EnemySlot);
    for (PlayerSlotRecord& pl : g.PlayerSlot) {
      pl.Health = 0;
      pl.Sprite->Alpha = 255;
    }
    g.ScreenState = Screen::ssLevelResult;
  }

  AnimateGate(g);
  DrawLevelTitle(g);

  for (const PlayerSlotRecord& pl : g.PlayerSlot) {
    g.Canvas.TextOut(Round(pl.Sprite->X), Round(pl.Sprite->Y), std::to_string(pl.Health));
  }
  // Only the first 51 bomb slots are labelled, with the code of the bomb's own tile: "1" once
  // the arcade mode has set a brick under it.
  constexpr int kLabelledBombSlots = 51;
  for (int i = 0; i < kLabelledBombSlots; ++i) {
    const BombSlotRecord& b = g.BombSlot[static_cast<size_t>(i)];
    if (b.Active == 0) continue;
    const int code = CodeNumber(TileAtPixel(g, Round(b.Sprite->X - 30), Round(b.Sprite->Y)));
    g.Canvas.TextOut(Round(b.Sprite->X), Round(b.Sprite->Y), std::to_string(code));
  }

  // Sprites are drawn before the step, so these positions show from the next frame on. An
  // absent player is held at Y 500, where its probes answer wall.
  for (PlayerSlotRecord& pl : g.PlayerSlot) {
    if (pl.Present != 0) pl.Sprite->X = pl.X + ArenaLeft;
  }
  for (PlayerSlotRecord& pl : g.PlayerSlot) {
    if (pl.Present != 0) pl.Sprite->Y = pl.Y + g.ArenaTop();
  }
  for (PlayerSlotRecord& pl : g.PlayerSlot) {
    if (pl.Present == 0) pl.Y = kParkedY;
  }
}

}  // namespace vt
