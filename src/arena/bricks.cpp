#include "arena/bricks.h"

#include "arena/battle.h"
#include "arena/map.h"
#include "arena/play.h"
#include "engine/rounding.h"
#include "state/arena_grid.h"

namespace vt {
namespace {

// The first fading slot that is free, or null when all 51 are fading.
CrumbleSlotRecord* FreeCrumble(Game& g) {
  for (CrumbleSlotRecord& c : g.CrumbleSlot) {
    if (c.Remaining == 0) return &c;
  }
  return nullptr;
}

// Arcade mode: a destroyed brick comes back on a random empty cell. Bounded redraw, then the
// first empty cell; an arena without one gets no new brick.
void AddArcadeBrick(Game& g) {
  int c = g.Random.Random(kPlayfieldColumns);
  int r = g.Random.Random(kPlayfieldRows);
  if (SeekTile(g, Tile::tcEmpty, c, r)) ArenaCell(g, c, r) = Tile::tcBrick;
}

}  // namespace

void DestroyBrick(Game& g, int column, int row) {
  // Arms can reach column 20, which is stored like the rest; nothing lies beyond the store.
  if (column < 0 || column >= kArenaColumns || row < 0 || row >= kArenaRows) return;
  ArenaCell(g, column, row) = Tile::tcEmpty;
  // With every slot fading the brick still goes, only without its fading piece.
  if (CrumbleSlotRecord* c = FreeCrumble(g)) {
    c->Remaining = 20;
    c->Duration = 20;
    Sprite& s = *c->Sprite;
    s.SetPicture(g.ArenaSprite->List, g.ArenaSprite->Item);
    s.AnimPos = 1;
    s.X = TileSize * column + ArenaLeft;
    s.Y = TileSize * row + g.ArenaTop() + 1;
  }
  RefreshArenaChips(g);
  // The new brick may land under a player, an enemy, a bomb or the open gate.
  if (g.GameMode == Mode::gmArcade) AddArcadeBrick(g);
  RefreshArenaChips(g);
  BattleBrickBlown(g, column, row);
}

void StartEnemyCrumble(Game& g, const Sprite& figure) {
  // With every slot fading the enemy simply vanishes.
  CrumbleSlotRecord* c = FreeCrumble(g);
  if (!c) return;
  c->Remaining = 40;
  c->Duration = 40;
  Sprite& s = *c->Sprite;
  s.SetPicture(figure.List, figure.Item);
  s.AnimPos = figure.AnimPos;
  s.X = figure.X;
  s.Y = figure.Y;
}

void UpdateCrumbles(Game& g) {
  for (CrumbleSlotRecord& c : g.CrumbleSlot) {
    if (c.Remaining == 0) {
      c.Sprite->Y = kParkedY;
    } else {
      c.Remaining--;
    }
  }
  // The piece flickers; its brightest possible frame dims as it fades.
  for (CrumbleSlotRecord& c : g.CrumbleSlot) {
    if (c.Remaining > 0) {
      c.Sprite->Alpha = Round(g.Random.RandomReal() * 255 / c.Duration * c.Remaining);
    }
  }
}

void DropPrize(Game& g, double x, double y) {
  if (g.Random.Random(100) <= 50) return;  // 49 chances in 100
  // A prize still lying on the field moves here with a new kind.
  g.PrizePresent = 1;
  g.PrizeKind = static_cast<Prize>(g.Random.Random(3));
  g.PrizeSprite->SetPicture(&g.Priziklist, CodeNumber(g.PrizeKind));
  g.PrizeSprite->X = x;
  g.PrizeSprite->Y = y;
}

void UpdatePrize(Game& g) {
  if (g.PrizePresent) {
    g.PrizeAnimCounter =
        g.PrizeAnimCounter >= 20 ? 0 : static_cast<uint8_t>(g.PrizeAnimCounter + 1);
  } else {
    g.PrizeSprite->Y = kParkedY;
  }
  g.PrizeSprite->AnimPos = PatternCount(*g.PrizeSprite) / 24.0 * g.PrizeAnimCounter;
}

void TakePrize(Game& g, int p) {
  PlayerSlotRecord& pl = g.PlayerSlot.at(static_cast<size_t>(p));
  switch (g.PrizeKind) {
    case Prize::pkHealth:
      pl.Health = Wrap32(pl.Health + int64_t{Round(pl.Character.Health / 2.0)});
      break;
    case Prize::pkShield:
      pl.ShieldTimer += 100;
      break;
    case Prize::pkLottery:
      // May put the taker out and kill enemies (they die in this frame's enemy update).
      pl.Health = g.Random.Random(200);
      for (EnemySlotRecord& en : g.EnemySlot) {
        if (en.Alive) en.Health = g.Random.Random(100);
      }
      if (g.Random.Random(100) <= 50) {
        for (PlayerSlotRecord& q : g.PlayerSlot) q.ShieldTimer += 150;
      } else {
        // Only the first four enemy slots, alive or not.
        for (int e = 0; e < 4; ++e) g.EnemySlot[static_cast<size_t>(e)].ShieldTimer += 150;
      }
      break;
    default:
      break;
  }
  g.PrizePresent = 0;
}

void UpdateGate(Game& g) {
  Sprite& gate = *g.GateSprite;
  // In arcade mode killed enemies come back and the brick never bursts by itself.
  if (g.GameMode != Mode::gmArcade) {
    bool anyAlive = false;
    for (const EnemySlotRecord& en : g.EnemySlot) anyAlive = anyAlive || en.Alive != 0;
    const int c = TileOf(gate.X - ArenaLeft), r = TileOf(gate.Y);
    const bool onField = c >= 0 && c < kPlayfieldColumns && r >= 0 && r < kPlayfieldRows;
    if (!anyAlive && onField && ArenaCell(g, c, r) != Tile::tcEmpty) DestroyBrick(g, c, r);
    RefreshArenaChips(g);
  }
  // Hidden while its brick stands or a ticking bomb covers it (bombs cover 20 px to the right
  // of their tile, so those on the gate's tile, left, below and up-left of it hide it). In
  // every mode: the arcade gate used to keep whatever alpha it had, shown over its brick.
  gate.Alpha = TileOrBombAtPixel(g, gate.X - ArenaLeft, gate.Y) != Tile::tcEmpty ? 0 : 255;
}

void AnimateGate(Game& g) {
  g.GateAnimCounter = g.GateAnimCounter >= 30 ? 0 : g.GateAnimCounter + 1;
  g.GateSprite->AnimPos = Round((PatternCount(*g.GateSprite) - 1) * g.GateAnimCounter / 30.0);
}

}  // namespace vt
