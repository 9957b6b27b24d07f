#include "flow/lifecycle.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include "arena/enemies.h"
#include "arena/generate.h"
#include "arena/map.h"
#include "arena/players.h"
#include "audio/audio.h"
#include "data/levels.h"
#include "data/story.h"
#include "engine/files.h"
#include "engine/game_error.h"
#include "engine/rounding.h"
#include "engine/text_catalogue.h"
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
  g.ScreenState = Screen::ssMainMenu;
  g.LevelNumber = 1;
  ThrowIfFailed(LoadStory(g, 1));
}

// An arena without a brick leaves the gate open on a free cell. It must not be one a present
// player starts on, or the level is won before anyone moves; only when every free cell is
// such a start does the gate take the first free cell all the same.
void FindOpenGateCell(const Game& g, int& column, int& row) {
  const auto startsThere = [&](int c, int r) {
    return std::any_of(g.PlayerSlot.begin(), g.PlayerSlot.end(), [&](const PlayerSlotRecord& p) {
      return p.Present != 0 && p.X == TileSize * c && p.Y == TileSize * r;
    });
  };
  for (int c = 0; c < kPlayfieldColumns; ++c) {
    for (int r = 0; r < kPlayfieldRows; ++r) {
      if (TileAt(g, c, r) == Tile::tcEmpty && !startsThere(c, r)) {
        column = c;
        row = r;
        return;
      }
    }
  }
  FindFirstTile(g, Tile::tcEmpty, column, row);
}

// Everything a level start changes, so that a start which cannot finish leaves the game as it
// was: the pools, their sprites, the arena and the generator.
struct LevelStartUndo {
  explicit LevelStartUndo(const Game& g)
      : sprites(g.Sprites),
        arena(g.ArenaMap),
        players(g.PlayerSlot),
        enemies(g.EnemySlot),
        bombs(g.BombSlot),
        worldIndex(g.WorldIndex),
        random(g.Random) {}

  void Restore(Game& g) const {
    g.Sprites = sprites;  // copied in place: every sprite pointer stays valid
    g.ArenaMap = arena;
    g.PlayerSlot = players;
    g.EnemySlot = enemies;
    g.BombSlot = bombs;
    g.WorldIndex = worldIndex;
    g.Random = random;
  }

  SpriteEngine sprites;
  std::array<Tile, kArenaBytes> arena;
  std::array<PlayerSlotRecord, kPlayerSlots> players;
  std::array<EnemySlotRecord, kEnemySlots> enemies;
  std::array<BombSlotRecord, kBombSlots> bombs;
  int32_t worldIndex;
  Rng random;
};

// Starts level `level`. A level that cannot start (an arena without a free cell) used to keep
// its screen up, reporting again at every click with the arena already replaced: now it is
// reported once and the game goes back to the main menu, everything else as it was.
bool EnterLevel(Game& g, int32_t level) {
  const int32_t before = g.LevelNumber;
  g.LevelNumber = level;
  try {
    StartLevel(g);
  } catch (const GameError& e) {
    g.LevelNumber = before;
    g.host.ReportError(e.what());
    g.ScreenState = Screen::ssMainMenu;
    return false;
  }
  return true;
}

void SetUpLevel(Game& g) {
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

  const bool arcade = g.GameMode == Mode::gmArcade;
  for (PlayerSlotRecord& p : g.PlayerSlot) p.BombsLeft = arcade ? 6 : Round(n / 2.0) + 1;

  if (g.GameMode == Mode::gmCampaign) {
    if (g.ArenaSprite) g.ArenaSprite->SetPicture(&g.WorldList, g.WorldIndex);
    // A damaged level file is reported and the level is played on the arena as it stands,
    // just as when the file is missing; the level start is never left half done.
    const Outcome<> level = LoadLevelFile(g, static_cast<uint8_t>(n));
    if (!level) g.host.ReportError(level.Failure().message);
  } else {
    const int picture = g.Random.Random(g.WorldList.Count());
    if (g.ArenaSprite) g.ArenaSprite->SetPicture(&g.WorldList, picture);
    GenerateArena(g);
  }

  int freeColumn = 0, freeRow = 0;
  if (!FindFirstTile(g, Tile::tcEmpty, freeColumn, freeRow)) {
    throw GameError(Tr("На арене уровня ") + std::to_string(n) +
                    Tr(" нет ни одной свободной клетки: уровень не может начаться."));
  }

  for (PlayerSlotRecord& p : g.PlayerSlot) {
    // Bounded redraw, then the first free cell: a nearly full arena must not hang the start.
    SeekTile(g, Tile::tcEmpty, column, row);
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
  // bricks) a free cell where no player starts, where the gate simply lies open.
  DrawCell(g, column, row);
  if (!SeekTile(g, Tile::tcBrick, column, row)) FindOpenGateCell(g, column, row);
  if (g.GateSprite) {
    g.GateSprite->X = TileSize * column + ArenaLeft;
    g.GateSprite->Y = TileSize * row;
    g.GateSprite->SetPicture(&g.FinishList, IsWorldFinale(n) ? g.WorldIndex : 5);
  }

  if (arcade) {
    g.MusicFile = MusicName(g.Random.Random(5));
    OpenMusic(g);
  } else {
    const std::string name = MusicName(g.WorldIndex + 1);
    // Within a world the piece runs on.
    if (name != g.MusicFile) {
      g.MusicFile = name;
      OpenMusic(g);
    }
  }
  g.audio.PlayMusic();
}

}  // namespace

void StartLevel(Game& g) {
  const LevelStartUndo undo(g);
  try {
    SetUpLevel(g);
  } catch (...) {
    undo.Restore(g);
    throw;
  }
}

bool NewGame(Game& g) {
  if (!EnterLevel(g, 1)) return false;
  for (PlayerSlotRecord& p : g.PlayerSlot) p.Score = 0;
  for (PlayerSlotRecord& p : g.PlayerSlot) p.Health = p.Character.Health;
  g.ScreenState = Screen::ssPlay;
  // A new game always starts its piece from the beginning.
  g.MusicFile =
      g.GameMode == Mode::gmArcade ? MusicName(g.Random.Random(5)) : MusicName(g.WorldIndex + 1);
  OpenMusic(g);
  g.audio.PlayMusic();
  return true;
}

void BeginCampaign(Game& g) {
  // A campaign won earlier left the closing story and level 26 behind; level 26 of a random
  // or arcade game would also turn the opening story's click into a way back to the menu.
  g.LevelNumber = 1;
  g.ScreenState = Screen::ssStory;
  const Outcome<> story = LoadStory(g, 1);
  if (!story) g.host.ReportError(story.Failure().message);  // the story shown is the last read
}

void StoryClick(Game& g) {
  if (g.LevelNumber == kClosingStoryLevel) {
    FinishCampaign(g);
  } else {
    NewGame(g);
  }
}

void LevelResultClick(Game& g) {
  if (!AnyPlayerStanding(g)) {
    g.ScreenState = Screen::ssMainMenu;
    return;
  }
  if (g.GameMode == Mode::gmCampaign && g.LevelNumber + 1 >= kClosingStoryLevel) {
    ++g.LevelNumber;
    const Outcome<> story = LoadStory(g, 2);
    if (!story) {
      // An unreadable closing story is reported and the game goes back to the menu.
      FinishCampaign(g);
      throw GameError(story.Failure().message);
    }
    g.ScreenState = Screen::ssStory;
    return;
  }
  if (EnterLevel(g, g.LevelNumber + 1)) g.ScreenState = Screen::ssPlay;
}

}  // namespace vt
