#include "flow/battle_flow.h"

#include <array>
#include <cstdlib>
#include <string>

#include "arena/battle.h"
#include "arena/map.h"
#include "audio/audio.h"
#include "data/levels.h"
#include "data/places.h"
#include "engine/files.h"
#include "engine/game_error.h"
#include "state/arena_grid.h"
#include "state/parking.h"

namespace vt {
namespace {

// Corners in the order the present players take them: the first two face each other across
// the arena, the next two take the corners left.
constexpr int kCorners[4][2] = {{0, 0}, {19, 14}, {19, 0}, {0, 14}};

// Pick-up pictures and the battle's two effects, the first time a battle starts; what cannot
// be read is reported once, and the battle is played without it.
void LoadBattleContent(Game& g) {
  if (g.BattleContentLoaded) return;
  g.BattleContentLoaded = true;
  std::string failures;
  const Outcome<> list = g.BattleList.LoadFromFile("battle.dxg");
  if (!list) failures = list.Failure().message;
  const char* const effects[] = {"sound\\wall.wav", "sound\\win.wav"};
  int item = kWallEffect;
  for (const char* file : effects) {
    const Outcome<> loaded = g.audio.LoadEffect(item, file);
    if (!loaded) {
      if (!failures.empty()) failures += '\n';
      failures += loaded.Failure().message;
    }
    ++item;
  }
  if (!failures.empty()) g.host.ReportError(failures);
}

// Walls on a grid of pillars, bricks on most of the floor between them; the rim of the
// stored arena (column 20, row 15) closed.
void GenerateBattleArena(Game& g) {
  g.ArenaMap.fill(Tile::tcEmpty);
  for (int c = 0; c < kPlayfieldColumns; ++c) {
    for (int r = 0; r < kPlayfieldRows; ++r) {
      if (c % 2 == 1 && r % 2 == 1) {
        ArenaCell(g, c, r) = Tile::tcWall;
      } else if (g.Random.Random(100) < 60) {
        ArenaCell(g, c, r) = Tile::tcBrick;
      }
    }
  }
}

// The level file of a chosen arena: a campaign level's, or the player's own as the setup
// screen listed it; "" for a generated arena.
std::string BattleArenaName(const Game& g) {
  const int n = g.Battle.Arena;
  if (n >= 1 && n <= kBattleArenas) return std::to_string(n);
  const size_t own = static_cast<size_t>(n - kBattleArenas - 1);
  return n > kBattleArenas && own < g.OwnArenas.size() ? g.OwnArenas[own] : "";
}

// A campaign arena or one of the player's own, or a generated one when it is not chosen or
// cannot be read. The world's look goes with it.
void BattleArena(Game& g) {
  const int n = g.Battle.Arena;
  const std::string name = BattleArenaName(g);
  bool loaded = false;
  if (!name.empty()) {
    g.WorldIndex = BattleArenaWorld(n);
    g.ArenaSprite->SetPicture(&g.WorldList, g.WorldIndex);
    const Outcome<bool> read = ReadLevelFile(g, ReadSource(LevelFileName(name)));
    if (read) {
      loaded = *read;
    } else {
      g.host.ReportError(read.Failure().message);
    }
    // Missing or damaged: a generated arena rather than the last round's walls.
  }
  if (!loaded) {
    g.ArenaSprite->SetPicture(&g.WorldList, g.Random.Random(g.WorldList.Count()));
    GenerateBattleArena(g);
  }
  for (int c = 0; c < kArenaColumns; ++c) ArenaCell(g, c, kPlayfieldRows) = Tile::tcWall;
  for (int r = 0; r < kArenaRows; ++r) ArenaCell(g, kPlayfieldColumns, r) = Tile::tcWall;
}

// Room to lay the first bomb and step aside: no brick within two steps of a start.
void ClearAround(Game& g, int column, int row) {
  for (int c = column - 2; c <= column + 2; ++c) {
    for (int r = row - 2; r <= row + 2; ++r) {
      if (std::abs(c - column) + std::abs(r - row) > 2) continue;
      if (TileAt(g, c, r) == Tile::tcBrick) ArenaCell(g, c, r) = Tile::tcEmpty;
    }
  }
}

}  // namespace

int BattleArenaWorld(int arena) {
  return arena >= 1 && arena <= kBattleArenas ? (arena - 1) / 5 : 0;
}

void BattleStartCell(const Game& g, int place, int& column, int& row) {
  const int cc = kCorners[place % 4][0], cr = kCorners[place % 4][1];
  column = cc;
  row = cr;
  // Rings of growing distance from the corner, column by column within a ring.
  for (int d = 0; d < kPlayfieldColumns + kPlayfieldRows; ++d) {
    for (int c = 0; c < kPlayfieldColumns; ++c) {
      for (int r = 0; r < kPlayfieldRows; ++r) {
        if (std::abs(c - cc) + std::abs(r - cr) != d || TileAt(g, c, r) == Tile::tcWall) continue;
        column = c;
        row = r;
        return;
      }
    }
  }
}

void StartRound(Game& g) {
  BattleState& b = g.Battle;
  b.Round++;
  b.RoundFrames = 0;
  b.ClosingStep = 0;
  b.RoundWinner = -1;
  b.ExtraReach.fill(0);
  b.ExtraSpeed.fill(0);
  b.PickUps.fill(PickUp::puNone);

  for (EnemySlotRecord& e : g.EnemySlot) e.Alive = 0;
  for (BombSlotRecord& bomb : g.BombSlot) bomb.Active = 0;
  // A flame of the last round would go on burning where the next one's bombs lie.
  for (FlameSlotRecord& f : g.FlameSlot) f.Life = 0;
  ParkFigures(g.EnemySlot);
  ParkFigures(g.BombSlot);
  ParkFigures(g.FlameSlot);
  g.PrizePresent = 0;
  Park(g.PrizeSprite);
  Park(g.GateSprite);

  Randomize(g);
  BattleArena(g);

  // In a team battle team-mates start on the same side: the first team on the left, the
  // other on the right (and in the corner left over).
  constexpr int kTeamCorners[2][3] = {{0, 3, 3}, {1, 2, 3}};
  int place = 0;
  std::array<int, 2> ofTeam{};
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    PlayerSlotRecord& p = g.PlayerSlot[static_cast<size_t>(slot)];
    p.BombsLeft = kBattleBombs;
    p.Health = p.Character.Health;
    p.ShieldTimer = 180;
    p.BombCooldown = 0;
    p.WalkCounter = 0;
    p.Sprite->Alpha = 255;  // those who fell last round stand again, whole
    if (p.Present == 0) continue;
    int c = 0, r = 0;
    int corner = place++;
    if (b.Teams != kTeamsNone) {
      const int team = TeamOf(g, slot);
      corner = kTeamCorners[team][ofTeam[static_cast<size_t>(team)]++];
    }
    BattleStartCell(g, corner, c, r);
    ClearAround(g, c, r);
    p.X = TileSize * c;
    p.Y = TileSize * r;
  }
  RefreshArenaChips(g);
  g.audio.PlayMusic();
  g.ScreenState = Screen::ssPlay;
}

void StartMatch(Game& g) {
  LoadBattleContent(g);
  ClearMatch(g);
  g.LevelNumber = 1;
  for (PlayerSlotRecord& p : g.PlayerSlot) p.Score = 0;
  // One piece for the whole match, from its beginning.
  g.MusicFile = "MIDI\\" + std::to_string(1 + g.Random.Random(5)) + ".mid";
  OpenMusic(g);
  StartRound(g);
}

void RoundResultClick(Game& g) {
  if (g.Battle.MatchWinner >= 0) {
    g.ScreenState = Screen::ssMatchResult;
  } else {
    StartRound(g);
  }
}

void MatchResultClick(Game& g) {
  ClearMatch(g);
  // The fallen are not shown dimmed on the next setup screen.
  for (PlayerSlotRecord& p : g.PlayerSlot) p.Sprite->Alpha = 255;
  g.ScreenState = Screen::ssMainMenu;
}

}  // namespace vt
