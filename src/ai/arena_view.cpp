#include "ai/arena_view.h"

#include <algorithm>

#include "arena/battle.h"
#include "arena/bombs.h"
#include "arena/map.h"
#include "engine/rounding.h"

namespace vt::ai {

void Burn(ArenaView& v, int cell, int from, int to) {
  const size_t n = static_cast<size_t>(cell);
  v.burnFrom[n] = std::min(v.burnFrom[n], from);
  v.burnTo[n] = std::max(v.burnTo[n], to);
  if (!v.battle) return;
  // Spells that touch become one; with no room left the new one joins the last.
  auto& s = v.spell[n];
  int count = v.spells[n];
  for (int i = 0; i < count;) {
    int32_t& f = s[static_cast<size_t>(2 * i)];
    int32_t& t = s[static_cast<size_t>(2 * i + 1)];
    if (from <= t + 1 && f <= to + 1) {
      from = std::min(from, f);
      to = std::max(to, t);
      --count;
      f = s[static_cast<size_t>(2 * count)];
      t = s[static_cast<size_t>(2 * count + 1)];
      continue;
    }
    ++i;
  }
  if (count == ArenaView::kSpells) {
    --count;
    from = std::min(from, s[static_cast<size_t>(2 * count)]);
    to = std::max(to, s[static_cast<size_t>(2 * count + 1)]);
  }
  s[static_cast<size_t>(2 * count)] = from;
  s[static_cast<size_t>(2 * count + 1)] = to;
  v.spells[n] = static_cast<uint8_t>(count + 1);
}

namespace {

constexpr int kDc[4] = {1, 0, -1, 0};
constexpr int kDr[4] = {0, 1, 0, -1};

// A figure's cell in the playfield, or -1 (parked figures lie below it).
int FigureCell(double x, double y) {
  const int c = TileOf(x), r = TileOf(y);
  return InField(c, r) ? CellAt(c, r) : -1;
}

// Frames ahead a computer player heeds the closing arena: a wall landing later than this is
// no danger yet (every cell gets one in the end).
constexpr int kWallHorizon = 240;

// The walls about to land: each cell burns from its landing on, for good.
void MarkClosingWalls(const Game& g, ArenaView& v) {
  const BattleState& b = g.Battle;
  // This frame's step counts the round's frames up first, then lands a wall when due.
  const int next = b.RoundFrames + 1;
  int first = kCloseAfterFrames - next;
  if (first < 0) first = (kWallEvery - (next - kCloseAfterFrames) % kWallEvery) % kWallEvery;
  int landing = first;
  for (int step = b.ClosingStep; step < kCells; ++step) {
    int c = 0, r = 0;
    ClosingCell(step, c, r);
    if (TileAt(g, c, r) == Tile::tcWall) continue;  // passed over, no time spent
    v.wallAt[static_cast<size_t>(CellAt(c, r))] = landing;
    if (landing <= kWallHorizon) Burn(v, CellAt(c, r), landing, kNever - 1);
    landing += kWallEvery;
  }
}

// Whether an enemy's look ahead at arena point (x, y) finds its way shut: the field's edge, a
// wall or brick, or a ticking bomb (taken as filling its cell).
bool Shut(const ArenaView& v, const std::array<uint8_t, kCells>& bomb, double x, double y) {
  if (x < -15 || y < -15 || x > 585 || y > 435) return true;
  const int c = TileOf(x), r = TileOf(y);
  if (!InField(c, r)) return true;
  const size_t n = static_cast<size_t>(CellAt(c, r));
  return !v.open[n] || bomb[n];
}

// Walks each living enemy on as arena/enemies.cpp does (it turns toward a player in its row or
// column, goes straight on, and turns back where its way is shut), the players standing still;
// tests/computer_players_test.cpp checks the two walk alike.
void ForeseeEnemies(const Game& g, ArenaView& v) {
  constexpr int kDx[4] = {0, 1, 0, -1};  // enemy directions: 0 up, 1 right, 2 down, 3 left
  constexpr int kDy[4] = {-1, 0, 1, 0};
  std::array<uint8_t, kCells> bomb{};
  for (int k = 0; k < v.bombs; ++k)
    bomb[static_cast<size_t>(v.bombCell[static_cast<size_t>(k)])] = 1;
  int e = 0;
  for (const EnemySlotRecord& en : g.EnemySlot) {
    if (en.Alive == 0) continue;
    auto& path = v.enemyPath[static_cast<size_t>(e)];
    const int s = Round(en.Character.Speed / 25.0);
    double x = en.X, y = en.Y;
    int dir = en.Direction & 3;
    const auto shut = [&] {
      const double reach = 15 + s;
      return Shut(v, bomb, x + kDx[dir] * reach, y + kDy[dir] * reach);
    };
    const auto choose = [&] {
      for (const PlayerSlotRecord& pl : g.PlayerSlot) {
        if (pl.Present == 0) continue;
        const double cx = x + TileSize / 2, cy = y + TileSize / 2;
        if (cx >= pl.X - 5 && cx <= pl.X + 35) dir = pl.Y >= y ? 2 : 0;
        if (cy >= pl.Y - 5 && cy <= pl.Y + 35) dir = pl.X >= x ? 1 : 3;
      }
      if (shut()) dir = (dir + 2) & 3;
    };
    const int start = v.enemyCell[static_cast<size_t>(e)];
    bool still = true;
    for (int f = 1; f <= ArenaView::kPathStep * ArenaView::kPathSteps; ++f) {
      choose();
      if (!shut()) {
        x += kDx[dir] * s;
        y += kDy[dir] * s;
      } else {
        choose();
      }
      if (f % ArenaView::kPathStep == 0) {
        const int c = TileOf(x), r = TileOf(y);
        const int cell = InField(c, r) ? CellAt(c, r) : -1;
        path[static_cast<size_t>(f / ArenaView::kPathStep - 1)] = static_cast<int16_t>(cell);
        still = still && cell == start;
      }
    }
    v.enemyStill[static_cast<size_t>(e)] = still ? 1 : 0;
    ++e;
  }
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
  v.battle = InBattle(g);
  for (int p = 0; p < kPlayerSlots; ++p) {
    v.reachOf[static_cast<size_t>(p)] = v.battle ? BattleReach(g, p) : v.reach;
    const PlayerSlotRecord& pl = g.PlayerSlot[static_cast<size_t>(p)];
    const int c = TileOf(pl.X), r = TileOf(pl.Y);
    v.playerCell[static_cast<size_t>(p)] =
        static_cast<int16_t>(pl.Present && pl.Health > 0 && InField(c, r) ? CellAt(c, r) : -1);
    const int speed = Round(pl.Character.Speed / 25.0) + BattleExtraSpeed(g, p);
    v.playerFrames[static_cast<size_t>(p)] =
        static_cast<int16_t>(speed > 0 ? FramesPerCell(speed) : 0);
    v.playerShield[static_cast<size_t>(p)] = pl.ShieldTimer;
    v.team[static_cast<size_t>(p)] = static_cast<uint8_t>(v.battle ? TeamOf(g, p) : 0);
  }
  v.pickUp.fill(0);
  if (v.battle) {
    for (int c = 0; c < kColumns; ++c) {
      for (int r = 0; r < kRows; ++r) {
        v.pickUp[static_cast<size_t>(CellAt(c, r))] =
            CodeNumber(g.Battle.PickUps[static_cast<size_t>(c * kPlayfieldRows + r)]);
      }
    }
  }
  v.enemies = 0;
  for (int& n : v.ownTicking) n = 0;
  v.burnFrom.fill(kNever);
  v.burnTo.fill(-1);
  v.spells.fill(0);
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
  // When each bursts: its fuse, or in the battle sooner when a flame reaches it first (one
  // burning on its cell now, or the cross of a bomb bursting before it).
  std::array<int32_t, kBombSlots> at{};
  for (int k = 0; k < bombs; ++k) {
    at[static_cast<size_t>(k)] =
        g.BombSlot[static_cast<size_t>(order[static_cast<size_t>(k)])].Fuse;
    if (v.battle && v.burnFrom[static_cast<size_t>(v.bombCell[static_cast<size_t>(k)])] == 0)
      at[static_cast<size_t>(k)] = 0;
  }
  std::array<uint8_t, kBombSlots> done{};
  std::array<uint8_t, kCells> open = v.open, brick = v.brick;
  Cross cross;
  for (int left = bombs; left > 0; --left) {
    int k = -1;
    for (int i = 0; i < bombs; ++i) {
      if (!done[static_cast<size_t>(i)] &&
          (k < 0 || at[static_cast<size_t>(i)] < at[static_cast<size_t>(k)]))
        k = i;
    }
    done[static_cast<size_t>(k)] = 1;
    const int when = at[static_cast<size_t>(k)];
    const int cell = v.bombCell[static_cast<size_t>(k)];
    BurstCross(open, brick, cell, v.reachOf[v.bombOwner[static_cast<size_t>(k)] % kPlayerSlots],
               cross);
    for (int i = 0; i < cross.count; ++i) {
      const int n = cross.cells[static_cast<size_t>(i)];
      Burn(v, n, when, when + kFlameLife - 1);
      if (!v.battle) continue;
      for (int o = 0; o < bombs; ++o) {
        if (!done[static_cast<size_t>(o)] && v.bombCell[static_cast<size_t>(o)] == n)
          at[static_cast<size_t>(o)] = std::min(at[static_cast<size_t>(o)], when);
      }
    }
    for (int i = 0; i < cross.bricks; ++i) {
      const int n = cross.brickCells[static_cast<size_t>(i)];
      open[static_cast<size_t>(n)] = 1;
      brick[static_cast<size_t>(n)] = 0;
    }
  }
  for (int k = 0; k < bombs; ++k) v.bombAt[static_cast<size_t>(k)] = at[static_cast<size_t>(k)];
  v.wallAt.fill(kNever);
  if (v.battle) MarkClosingWalls(g, v);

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
          if (std::abs(TileSize * c - x) <= 20 && std::abs(TileSize * r - y) <= 20) {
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

  if (!v.battle && v.enemies > 0) ForeseeEnemies(g, v);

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
