#include "flow/lifecycle.h"

#include <algorithm>
#include <exception>
#include <string>

#include "arena/enemies.h"
#include "arena/generate.h"
#include "arena/map.h"
#include "arena/players.h"
#include "data/levels.h"
#include "data/story.h"
#include "engine/files.h"
#include "engine/rounding.h"
#include "state/parking.h"

namespace vt {
namespace {

std::string MusicName(int n) {
  return "MIDI\\" + std::to_string(n) + ".mid";
}

bool IsWorldFinale(int32_t n) {
  return n >= 5 && n <= 25 && n % 5 == 0;
}

void DrawCell(Game& g, int& column, int& row) {
  column = g.Random.Random(kPlayfieldColumns);
  row = g.Random.Random(kPlayfieldRows);
}

// The closing story has been left: the next campaign must open with the opening story and
// start from level 1, and level 26 must not read as "closing story on screen" any more.
void FinishCampaign(Game& g) {
  g.ScreenState = ssMainMenu;
  g.LevelNumber = 1;
  LoadStory(g, 1);
}

}  // namespace

void StartLevel(Game& g) {
  for (EnemySlotRecord& e : g.EnemySlot) e.Alive = 0;
  for (BombSlotRecord& b : g.BombSlot) b.Active = 0;
  ParkFigures(g.EnemySlot);
  ParkFigures(g.BombSlot);
  ParkFigures(g.FlameSlot);

  const int32_t n = g.LevelNumber;
  if (n >= 1 && n <= 25) g.WorldIndex = (n - 1) / 5;
  Randomize(g);

  int column = 0, row = 0;
  DrawCell(g, column, row);

  const bool arcade = g.GameMode == gmArcade;
  for (PlayerSlotRecord& p : g.PlayerSlot) p.BombsLeft = arcade ? 6 : Round(n / 2.0) + 1;

  if (g.GameMode == gmCampaign) {
    if (g.ArenaSprite) g.ArenaSprite->SetPicture(&g.WorldList, g.WorldIndex);
    try {
      LoadLevelFile(g, static_cast<uint8_t>(n));
    } catch (const GameError& e) {
      // A damaged level file is reported and the level is played on the arena as it stands,
      // just as when the file is missing; the level start is never left half done.
      g.host.ReportError(e.what());
    }
  } else {
    const int picture = g.Random.Random(g.WorldList.Count());
    if (g.ArenaSprite) g.ArenaSprite->SetPicture(&g.WorldList, picture);
    GenerateArena(g);
  }

  int freeColumn = 0, freeRow = 0;
  if (!FindFirstTile(g, tcEmpty, freeColumn, freeRow)) {
    throw GameError("На арене уровня " + std::to_string(n) +
                    " нет ни одной свободной клетки: уровень не может начаться.");
  }

  for (PlayerSlotRecord& p : g.PlayerSlot) {
    // Bounded redraw, then the first free cell: a nearly full arena must not hang the start.
    SeekTile(g, tcEmpty, column, row);
    p.X = TileSize * column;
    p.Y = TileSize * row;
    DrawCell(g, column, row);
    p.ShieldTimer = 180;
  }

  // Capped at the pool: the random mode would ask for more than 51 from level 98 on.
  const int enemies = std::min(arcade ? 9 : Round(n / 2.0) + 3, kEnemySlots);
  for (int i = 0; i < enemies; ++i) {
    const int r = g.Random.Random(kPlayfieldRows);
    const int c = g.Random.Random(kPlayfieldColumns);
    SpawnEnemy(g, i, c, r);
  }

  // The gate hides under a brick; bounded redraw, then the first brick, then (an arena without
  // bricks) the first free cell, where the gate simply lies open.
  DrawCell(g, column, row);
  if (!SeekTile(g, tcBrick, column, row)) {
    column = freeColumn;
    row = freeRow;
  }
  if (g.GateSprite) {
    g.GateSprite->X = TileSize * column + ArenaLeft;
    g.GateSprite->Y = TileSize * row;
    g.GateSprite->SetPicture(&g.FinishList, IsWorldFinale(n) ? g.WorldIndex : 5);
  }

  if (arcade) {
    g.MusicFile = MusicName(g.Random.Random(5));
    g.audio.OpenMusic(g.MusicFile);
  } else {
    const std::string name = MusicName(g.WorldIndex + 1);
    // Within a world the piece runs on.
    if (name != g.MusicFile) {
      g.MusicFile = name;
      g.audio.OpenMusic(g.MusicFile);
    }
  }
  g.audio.PlayMusic();
}

void NewGame(Game& g) {
  g.LevelNumber = 1;
  StartLevel(g);
  for (PlayerSlotRecord& p : g.PlayerSlot) p.Score = 0;
  for (PlayerSlotRecord& p : g.PlayerSlot) p.Health = p.Character.Health;
  g.ScreenState = ssPlay;
  // A new game always starts its piece from the beginning.
  g.MusicFile =
      g.GameMode == gmArcade ? MusicName(g.Random.Random(5)) : MusicName(g.WorldIndex + 1);
  g.audio.OpenMusic(g.MusicFile);
  g.audio.PlayMusic();
}

void BeginCampaign(Game& g) {
  // A campaign won earlier left the closing story and level 26 behind; level 26 of a random
  // or arcade game would also turn the opening story's click into a way back to the menu.
  g.LevelNumber = 1;
  g.ScreenState = ssStory;
  try {
    LoadStory(g, 1);
  } catch (const GameError& e) {
    g.host.ReportError(e.what());  // the story shown is whatever was read last
  }
}

void StoryClick(Game& g) {
  if (g.LevelNumber == 26) {
    FinishCampaign(g);
  } else {
    NewGame(g);
  }
}

void LevelResultClick(Game& g) {
  if (!AnyPlayerStanding(g)) {
    g.ScreenState = ssMainMenu;
    return;
  }
  ++g.LevelNumber;
  if (g.GameMode == gmCampaign && g.LevelNumber >= 26) {
    try {
      LoadStory(g, 2);
    } catch (const GameError&) {
      // An unreadable closing story is reported and the game goes back to the menu.
      FinishCampaign(g);
      throw;
    }
    g.ScreenState = ssStory;
    return;
  }
  try {
    StartLevel(g);
  } catch (...) {
    // A level that failed to start must be tried again by the next click, not skipped.
    --g.LevelNumber;
    throw;
  }
  g.ScreenState = ssPlay;
}

}  // namespace vt
