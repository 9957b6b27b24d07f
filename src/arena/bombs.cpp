#include "arena/bombs.h"

#include "arena/battle.h"
#include "arena/bricks.h"
#include "arena/map.h"
#include "arena/play.h"
#include "engine/hit_test.h"
#include "engine/rounding.h"

namespace vt {
int FlameReach(const Game& g) {
  return Round(g.LevelNumber / 2.0) + 1;
}

bool LayBomb(Game& g, int p, int column, int row) {
  // The search stops at the pool's end: with every slot ticking no bomb is laid (late random
  // levels give the four players more than 101 bombs between them).
  for (BombSlotRecord& b : g.BombSlot) {
    if (b.Active != 0) continue;
    b.Active = 1;
    b.Fuse = kBombFuse;
    b.Owner = static_cast<uint8_t>(p);
    // Screen X, but arena Y: the arena has finished sliding in by the time bombs matter.
    b.Sprite->X = TileSize * column + ArenaLeft;
    b.Sprite->Y = TileSize * row;
    return true;
  }
  return false;
}

void UpdateBombs(Game& g) {
  for (BombSlotRecord& b : g.BombSlot) {
    if (b.Active == 0) {
      b.Sprite->Y = kParkedY;
      continue;
    }
    // From the last pattern back to pattern 0 as the fuse burns.
    b.Sprite->AnimPos = PatternCount(*b.Sprite) * b.Fuse / static_cast<double>(kBombFuse);
    // In the battle a flame on its tile sets it off: bursting now when the flame came from a
    // bomb of a lower slot in this same frame, in the next frame otherwise.
    if (FlameReachesBomb(g, b)) b.Fuse = 0;
    if (b.Fuse > 0) {
      b.Fuse--;
      continue;
    }
    b.Active = 0;
    PlayerSlotRecord& owner = g.PlayerSlot.at(b.Owner % kPlayerSlots);
    owner.BombsLeft++;
    Explode(g, Round(b.Sprite->X - 30), Round(b.Sprite->Y), b.Owner);
    g.audio.PlayEffect(1 + g.Random.Random(3));
  }
}

void Explode(Game& g, int x, int y, int owner) {
  const int c = TileOf(x), r = TileOf(y);
  PlaceFlame(g, c, r, owner);
  // Only a brick set under the bomb by the arcade mode can stand here.
  if (TileAt(g, c, r) == Tile::tcBrick) DestroyBrick(g, c, r);

  const int reach = InBattle(g) ? BattleReach(g, owner) : FlameReach(g);
  // Arms in the order right, down, left, up. They pass over bombs (chains are the battle's,
  // UpdateBombs) and stop at the first wall or brick, destroying the brick.
  constexpr int kDx[4] = {1, 0, -1, 0};
  constexpr int kDy[4] = {0, 1, 0, -1};
  bool stopped[4] = {false, false, false, false};
  for (int i = 1; i <= reach; ++i) {
    for (int a = 0; a < 4; ++a) {
      if (stopped[a]) continue;
      const double px = x + TileSize * i * kDx[a], py = y + TileSize * i * kDy[a];
      const Tile t = TileAtPixel(g, px, py);
      // Rounded as a whole: a point halfway between tiles rounds its own way at each step.
      const int tc = Round(static_cast<double>(x) / TileSize + i * kDx[a]);
      const int tr = Round(static_cast<double>(y) / TileSize + i * kDy[a]);
      if (t == Tile::tcEmpty) {
        // Column 20 may hold 0: the arm goes on there, placing nothing, and stops a step later.
        PlaceFlame(g, tc, tr, owner);
      } else {
        stopped[a] = true;
        if (t == Tile::tcBrick) DestroyBrick(g, tc, tr);
      }
    }
  }
}

void PlaceFlame(Game& g, int column, int row, int owner) {
  if (TileAt(g, column, row) != Tile::tcEmpty) return;
  // The highest free slot; with all burning, slot 0's flame is replaced.
  int slot = 0;
  for (int i = kFlameSlots - 1; i >= 0; --i) {
    if (g.FlameSlot[static_cast<size_t>(i)].Life <= 0) {
      slot = i;
      break;
    }
  }
  FlameSlotRecord& f = g.FlameSlot[static_cast<size_t>(slot)];
  f.Life = kFlameLife;
  f.Owner = static_cast<uint8_t>(owner);
  f.Power = static_cast<uint8_t>(
      g.PlayerSlot.at(static_cast<size_t>(owner % kPlayerSlots)).Character.Power & 0xFF);
  f.Sprite->X = TileSize * column + ArenaLeft;
  f.Sprite->Y = TileSize * row;
  BattleFlameOnCell(g, column, row);
}

void UpdateFlames(Game& g) {
  for (FlameSlotRecord& f : g.FlameSlot) {
    if (f.Life <= 0) {
      f.Sprite->Y = kParkedY;
      continue;
    }
    f.Life--;
    const int n = PatternCount(*f.Sprite);
    f.Sprite->AnimPos = n - n * f.Life / static_cast<double>(kFlameLife);

    for (PlayerSlotRecord& pl : g.PlayerSlot) {
      if (pl.ShieldTimer > 0 || !CentreInSquare(*pl.Sprite, *f.Sprite)) continue;
      // An out player keeps its Health but still gains the shield time.
      if (pl.Health > 0) pl.Health -= f.Power * BattleDamageFactor(g);
      pl.ShieldTimer += 60;
    }

    PlayerSlotRecord& owner = g.PlayerSlot.at(f.Owner % kPlayerSlots);
    for (EnemySlotRecord& en : g.EnemySlot) {
      if (en.ShieldTimer > 0 || en.Alive == 0 || !CentreInSquare(*en.Sprite, *f.Sprite)) continue;
      if (en.Health > 0) en.Health -= f.Power;
      en.ShieldTimer += 60;
      if (en.Health <= 0) {
        // The reward also reaches an out owner and can bring it back into play.
        owner.Health = Wrap32(int64_t{owner.Health} + 5);
        owner.Score = Wrap32(owner.Score + int64_t{en.Character.Power} * en.Character.Speed);
      }
    }
  }
}

}  // namespace vt
