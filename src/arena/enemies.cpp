#include "arena/enemies.h"

#include <algorithm>

#include "arena/bricks.h"
#include "arena/map.h"
#include "arena/play.h"
#include "engine/game_error.h"
#include "engine/hit_test.h"
#include "engine/rounding.h"
#include "engine/text_catalogue.h"

namespace vt {
namespace {

// How many of the first enemy.dat records a level draws from; 0 keeps the slot's record.
int EnemyRecordChoice(const Game& g) {
  if (g.GameMode == Mode::gmArcade) return 7;
  const int n = g.LevelNumber;
  if (n > 25) return 0;
  if (n <= 5) return 2;
  if (n <= 10) return 3;
  if (n <= 15) return 4;
  if (n <= 20) return 5;
  return 7;
}

// Point ahead by Direction (0 up, 1 right, 2 down, 3 left) at distance 15 + step.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};

int Step(const EnemySlotRecord& en) {
  return Round(en.Character.Speed / 25.0);
}

Tile AheadOf(const Game& g, const EnemySlotRecord& en) {
  const int d = en.Direction & 3;
  const double reach = 15 + Step(en);
  return TileOrBombAtPixel(g, en.X + kDx[d] * reach, en.Y + kDy[d] * reach);
}

}  // namespace

void SpawnEnemy(Game& g, int e, int column, int row) {
  EnemySlotRecord& en = g.EnemySlot.at(static_cast<size_t>(e));
  // Bounded redraw, then the first free cell: a crowded arena must not hang the game.
  if (!SeekTile(g, Tile::tcEmpty, column, row)) {
    throw GameError(Tr("На арене нет ни одной свободной клетки для врага."));
  }
  en.X = TileSize * column;
  en.Y = TileSize * row;
  en.Alive = 1;
  // Never index past the records enemy.dat actually holds.
  const int k = std::min(EnemyRecordChoice(g), static_cast<int>(g.EnemyStack.size()));
  if (k > 0) en.Character = g.EnemyStack[static_cast<size_t>(g.Random.Random(k))];
  if (en.Sprite) en.Sprite->SetPicture(&g.EnemyList, en.Character.ImageIndex);
  en.Direction = static_cast<uint8_t>(g.Random.Random(4));
  en.Health = en.Character.Health;
}

void EnemyFacePlayers(Game& g, int e) {
  EnemySlotRecord& en = g.EnemySlot.at(static_cast<size_t>(e));
  // Nothing hides a player: no distance limit, no line of sight. Later bands and later
  // players win. Absent slots are skipped: their figures are held below the arena, and every
  // enemy in their band used to turn toward nobody and stand twitching.
  for (const PlayerSlotRecord& pl : g.PlayerSlot) {
    if (pl.Present == 0) continue;
    const double cx = en.X + TileSize / 2, cy = en.Y + TileSize / 2;
    if (cx >= pl.X - 5 && cx <= pl.X + 35) en.Direction = pl.Y >= en.Y ? 2 : 0;
    if (cy >= pl.Y - 5 && cy <= pl.Y + 35) en.Direction = pl.X >= en.X ? 1 : 3;
  }
}

void EnemyChooseDirection(Game& g, int e) {
  EnemyFacePlayers(g, e);
  EnemySlotRecord& en = g.EnemySlot.at(static_cast<size_t>(e));
  // The reversed direction is not tested again.
  if (AheadOf(g, en) != Tile::tcEmpty) en.Direction = static_cast<uint8_t>((en.Direction + 2) & 3);
}

void UpdateEnemy(Game& g, int e) {
  EnemySlotRecord& en = g.EnemySlot.at(static_cast<size_t>(e));
  Sprite& figure = *en.Sprite;
  if (en.Alive == 0) {
    figure.Y = kParkedY;
    return;
  }
  figure.X = en.X + ArenaLeft;
  figure.Y = en.Y + g.ArenaTop();
  figure.Width = TileSize;
  figure.Height = TileSize;

  en.AnimCounter = en.AnimCounter >= 28 ? 0 : static_cast<uint8_t>(en.AnimCounter + 1);
  figure.AnimPos = PatternCount(figure) * en.AnimCounter / 30.0;

  // Touch hurts present players only, alive or already out.
  for (PlayerSlotRecord& pl : g.PlayerSlot) {
    if (pl.Present == 0 || pl.ShieldTimer > 0) continue;
    if (CentreInSquare(pl.X, pl.Y, en.X, en.Y)) {
      pl.ShieldTimer += 60;
      pl.Health = Wrap32(int64_t{pl.Health} - en.Character.Power);
    }
  }

  EnemyChooseDirection(g, e);
  if (AheadOf(g, en) == Tile::tcEmpty) {
    const int s = Step(en);
    const int d = en.Direction & 3;
    en.X += kDx[d] * s;
    en.Y += kDy[d] * s;
  } else {
    EnemyChooseDirection(g, e);
  }

  if (en.ShieldTimer > 0) en.ShieldTimer--;
  figure.Alpha = en.ShieldTimer > 0 ? g.Random.Random(155) + 100 : 255;

  if (en.Health <= 0) {
    en.Alive = 0;
    StartEnemyCrumble(g, figure);
    if (g.GameMode == Mode::gmArcade) {
      // Replaced at once: the figure moves to the new place next frame.
      const int r = g.Random.Random(kPlayfieldRows);
      const int c = g.Random.Random(kPlayfieldColumns);
      SpawnEnemy(g, e, c, r);
    }
    g.audio.PlayEffect(4 + g.Random.Random(3));
    DropPrize(g, figure.X, figure.Y);
  }
}

}  // namespace vt
