#include "ai/arena_view.h"

#include <algorithm>

#include "arena/bombs.h"
#include "arena/map.h"
#include "engine/rounding.h"

namespace vt::ai {
namespace {

constexpr int kDc[4] = {1, 0, -1, 0};
constexpr int kDr[4] = {0, 1, 0, -1};

void Burn(ArenaView& v, int cell, int from, int to) {
  v.burnFrom[static_cast<size_t>(cell)] = std::min(v.burnFrom[static_cast<size_t>(cell)], from);
  v.burnTo[static_cast<size_t>(cell)] = std::max(v.burnTo[static_cast<size_t>(cell)], to);
}

// A figure's cell in the playfield, or -1 (parked figures lie below it).
int FigureCell(double x, double y) {
  const int c = TileOf(x), r = TileOf(y);
  return InField(c, r) ? CellAt(c, r) : -1;
}

}  // namespace

void BurstCross(const std::array<uint8_t, kCells>& open, const std::array<uint8_t, kCells>& brick,
                int cell, int reach, Cross& out) {
  out.count = 0;
  out.bricks = 0;
  out.cells[static_cast<size_t>(out.count++)] = static_cast<int16_t>(cell);
  const int c0 = cell % kColumns, r0 = cell / kColumns;
  reach = std::min(reach, 64);
  for (int a = 0; a < 4; ++a) {
    for (int i = 1; i <= reach; ++i) {
      const int c = c0 + kDc[a] * i, r = r0 + kDr[a] * i;
      if (!InField(c, r)) break;
      const int n = CellAt(c, r);
      if (!open[static_cast<size_t>(n)]) {
        // Walls and bricks stop the arm; the brick crumbles.
        if (brick[static_cast<size_t>(n)]) {
          out.brickCells[static_cast<size_t>(out.bricks++)] = static_cast<int16_t>(n);
        }
        break;
      }
      out.cells[static_cast<size_t>(out.count++)] = static_cast<int16_t>(n);
    }
  }
}

void BuildArenaView(const Game& g, ArenaView& v) {
  v.reach = FlameReach(g);
  v.enemies = 0;
  for (int& n : v.ownTicking) n = 0;
  v.burnFrom.fill(kNever);
  v.burnTo.fill(-1);
  v.enemyNear.fill(0);
  v.enemyHeat.fill(0);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const Tile t = TileAt(g, c, r);
      v.open[static_cast<size_t>(CellAt(c, r))] = t == Tile::tcEmpty;
      v.brick[static_cast<size_t>(CellAt(c, r))] = t == Tile::tcBrick;
    }
  }

  for (const FlameSlotRecord& f : g.FlameSlot) {
    if (f.Life <= 0 || !f.Sprite) continue;
    const int cell = FigureCell(f.Sprite->X - ArenaLeft, f.Sprite->Y);
    if (cell >= 0) Burn(v, cell, 0, f.Life - 1);
  }

  // Bombs in the order they burst; a brick an earlier burst takes away lets a later arm on.
  std::array<int16_t, kBombSlots> order{};
  int bombs = 0;
  for (int i = 0; i < kBombSlots; ++i) {
    const BombSlotRecord& b = g.BombSlot[static_cast<size_t>(i)];
    if (b.Active == 0 || !b.Sprite) continue;
    if (FigureCell(b.Sprite->X - ArenaLeft, b.Sprite->Y) < 0) continue;
    v.bombCell[static_cast<size_t>(bombs)] =
        static_cast<int16_t>(FigureCell(b.Sprite->X - ArenaLeft, b.Sprite->Y));
    v.bombOwner[static_cast<size_t>(bombs)] = b.Owner;
    order[static_cast<size_t>(bombs++)] = static_cast<int16_t>(i);
    v.ownTicking[b.Owner % kPlayerSlots]++;
  }
  v.bombs = bombs;
  std::stable_sort(order.begin(), order.begin() + bombs, [&](int16_t a, int16_t b) {
    return g.BombSlot[static_cast<size_t>(a)].Fuse < g.BombSlot[static_cast<size_t>(b)].Fuse;
  });
  std::array<uint8_t, kCells> open = v.open, brick = v.brick;
  Cross cross;
  for (int k = 0; k < bombs; ++k) {
    const BombSlotRecord& b = g.BombSlot[static_cast<size_t>(order[static_cast<size_t>(k)])];
    const int cell = FigureCell(b.Sprite->X - ArenaLeft, b.Sprite->Y);
    BurstCross(open, brick, cell, v.reach, cross);
    for (int i = 0; i < cross.count; ++i)
      Burn(v, cross.cells[static_cast<size_t>(i)], b.Fuse, b.Fuse + kFlameLife - 1);
    for (int i = 0; i < cross.bricks; ++i) {
      const int n = cross.brickCells[static_cast<size_t>(i)];
      open[static_cast<size_t>(n)] = 1;
      brick[static_cast<size_t>(n)] = 0;
    }
  }

  // Enemies: a figure standing within 24 pixels of one is about to be touched; a quick one
  // reaches the cell ahead of it as soon.
  constexpr int kEdc[4] = {0, 1, 0, -1};  // enemy directions: 0 up, 1 right, 2 down, 3 left
  constexpr int kEdr[4] = {-1, 0, 1, 0};
  for (const EnemySlotRecord& e : g.EnemySlot) {
    if (e.Alive == 0) continue;
    v.enemies++;
    const int dir = e.Direction % 4;
    const int ec = TileOf(e.X), er = TileOf(e.Y);
    v.enemyCell[static_cast<size_t>(v.enemies - 1)] =
        static_cast<int16_t>(InField(ec, er) ? CellAt(ec, er) : -1);
    const int steps = Round(e.Character.Speed / 25.0) >= 2 ? 1 : 0;
    for (int step = 0; step <= steps; ++step) {
      const double x = e.X + kEdc[dir] * 20.0 * step, y = e.Y + kEdr[dir] * 20.0 * step;
      for (int r = er - 2; r <= er + 2; ++r) {
        for (int c = ec - 2; c <= ec + 2; ++c) {
          if (!InField(c, r)) continue;
          if (std::abs(30 * c - x) <= 20 && std::abs(30 * r - y) <= 20) {
            v.enemyNear[static_cast<size_t>(CellAt(c, r))] = 1;
          }
        }
      }
    }
    // Where it stands and the two cells it walks into next.
    int c = ec, r = er;
    for (int step = 0; step <= 2 && InField(c, r); ++step) {
      const size_t n = static_cast<size_t>(CellAt(c, r));
      if (step > 0 && !v.open[n]) break;
      v.enemyHeat[n] = static_cast<uint8_t>(v.enemyHeat[n] + (step == 0 ? 2 : 1));
      c += kEdc[dir];
      r += kEdr[dir];
    }
  }

  v.gateCell = -1;
  if (g.GateSprite) {
    const int cell = FigureCell(g.GateSprite->X - ArenaLeft, g.GateSprite->Y);
    if (cell >= 0 && v.open[static_cast<size_t>(cell)]) v.gateCell = cell;
  }
  v.prizeCell = -1;
  if (g.PrizePresent && g.PrizeSprite) {
    v.prizeCell = FigureCell(g.PrizeSprite->X - ArenaLeft, g.PrizeSprite->Y);
    v.prizeKind = g.PrizeKind;
  }
}

}  // namespace vt::ai
