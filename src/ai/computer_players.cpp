#include "ai/computer_players.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "ai/arena_view.h"
#include "ai/fight.h"
#include "ai/levels.h"
#include "ai/route.h"
#include "ai/weights.h"
#include "arena/battle.h"
#include "arena/bombs.h"
#include "engine/rounding.h"
#include "state/arena_grid.h"

namespace vt {
namespace {

using ai::ArenaView;
using ai::CellAt;
using ai::kCells;
using ai::kColumns;
using ai::PlannedBurst;
using ai::Route;
using ai::Walker;

// Frames a person may take to see a bomb laid beside him.
constexpr int kPersonLate = 20;

// Pixels off a cell's middle that still count as standing in it when turning.
constexpr int kTolerance = 5;

struct Mind {
  const Game& g;
  const ArenaView& v;
  int p;
  const PlayerSlotRecord& me;
  ComputerBrain& brain;
  ai::Strength temper;
  Walker walker;
  int cell;
  // The battle's: the opponents it sees, its team-mates standing, and how far the nearest
  // opponent is from each cell (filled when it chooses a goal).
  uint8_t opponents = 0;
  uint8_t mates = 0;
  std::array<int16_t, kCells> hunt{};
  // The levels': steps from each cell to the nearest enemy and to the nearest brick.
  std::array<int16_t, kCells> toBrick{};
  ai::LevelTemper level{};  // the levels' own habits (none in the battle)
  // Pincers looked for in this frame (each costs a few searches).
  mutable int pincers = 0;
};

int Abs(int v) {
  return v < 0 ? -v : v;
}

// In the campaign and random modes the computer players play with the people: no burst may
// come near where a person stands.
bool ReachesPerson(const Mind& m, const ai::Cross& cross) {
  // In the arcade every bomb is fair; in the battle people are what it is all about.
  if (m.g.GameMode == Mode::gmArcade || m.v.battle) return false;
  for (int q = 0; q < kPlayerSlots; ++q) {
    const PlayerSlotRecord& pl = m.g.PlayerSlot[static_cast<size_t>(q)];
    if (q == m.p || pl.Present == 0 || pl.Health <= 0) continue;
    if (m.g.Computers.Computer[static_cast<size_t>(q)] != kPerson) continue;
    int c0, c1, r0, r1;
    ai::CellSpan(pl.X, c0, c1);
    ai::CellSpan(pl.Y, r0, r1);
    for (int i = 0; i < cross.count; ++i) {
      const int n = cross.cells[static_cast<size_t>(i)];
      const int c = n % kColumns, r = n / kColumns;
      // A cell's margin round the person: he may step into the arm before it burns.
      if (c >= c0 - 1 && c <= c1 + 1 && r >= r0 - 1 && r <= r1 + 1) return true;
    }
  }
  return false;
}

// A wary player reckons with the answer of every opponent close to `cell` that may lay a
// bomb: one laid at once where it stands or a step from there, bursting with x (or x with it,
// as a chain would). Farther ones are left out: reckoning with every opponent in reach leaves
// no bomb worth laying.
void WorstAnswer(const Mind& m, int cell, PlannedBurst& x) {
  constexpr int kDc[5] = {0, 1, 0, -1, 0};
  constexpr int kDr[5] = {0, 0, 1, 0, -1};
  ai::Cross cross;
  bool any = false;
  for (int q = 0; q < kPlayerSlots; ++q) {
    const size_t s = static_cast<size_t>(q);
    if (!((m.opponents >> q) & 1u) || m.g.PlayerSlot[s].BombsLeft <= 0) continue;
    const int at = m.v.playerCell[s];
    if (Abs(at % kColumns - cell % kColumns) + Abs(at / kColumns - cell / kColumns) > m.temper.wary)
      continue;
    for (int a = 0; a < 5; ++a) {
      const int c = at % kColumns + kDc[a], r = at / kColumns + kDr[a];
      if (!ai::InField(c, r) || !m.v.open[static_cast<size_t>(CellAt(c, r))]) continue;
      ai::BurstCross(m.v.open, m.v.brick, CellAt(c, r), m.v.reachOf[s], cross);
      for (int i = 0; i < cross.count; ++i)
        x.in[static_cast<size_t>(cross.cells[static_cast<size_t>(i)])] = 1;
    }
    any = true;
  }
  if (!any) return;
  x.from = std::min(x.from, kBombFuse);
  x.to = std::max(x.to, kBombFuse + kFlameLife - 1);
  ai::AddChains(m.v, x);
}

// Whether a bomb laid on `cell` at frame t leaves every team-mate a way out with room to
// spare.
bool SparesMates(const Mind& m, const PlannedBurst& planned) {
  for (int q = 0; q < kPlayerSlots; ++q) {
    if (!((m.mates >> q) & 1u)) continue;
    // Room for the mate to see it late: a person, or a computer player of its strength.
    const int strength = m.g.Computers.Computer[static_cast<size_t>(q)];
    const int late =
        strength == kPerson ? kPersonLate : ai::kStrengths[std::min(strength, 3)].danger;
    // The wary count with an opponent's answer near the mate too.
    PlannedBurst answered = planned;
    if (m.temper.wary) WorstAnswer(m, m.v.playerCell[static_cast<size_t>(q)], answered);
    if (ai::WaysOut(m.v, answered, q, 8 + late, 1) == 0) return false;
  }
  return true;
}

// Whether a bomb laid on `cell` at frame t leaves a way out to a cell where it may stay (the
// team-mates too); a careless one looks for the mates' alone.
// `planned` and `cross` are that bomb's (ai::PlanBomb).
bool CanEscapeFrom(const Mind& m, int cell, int t, PlannedBurst planned, const ai::Cross& cross,
                   bool careless = false) {
  if (ReachesPerson(m, cross)) return false;
  if (!SparesMates(m, planned)) return false;
  if (careless) return true;
  if (m.temper.wary) WorstAnswer(m, cell, planned);
  Route route;
  ai::Search(m.v, &planned, m.walker, cell, t, route);
  return ai::HasRefuge(m.v, &planned, m.walker, route);
}

bool CanEscape(const Mind& m, int cell, int t, ai::Cross& cross, bool careless = false) {
  PlannedBurst planned;
  ai::PlanBomb(m.v, m.p, cell, t, planned, cross);
  return CanEscapeFrom(m, cell, t, planned, cross, careless);
}

// Pincers looked for in one frame, and second bombs tried for each, at the most.
constexpr int kPincerLooks = 3;
constexpr int kPincerTries = 6;
// Steps from the first bomb within which it lays the second.
constexpr int kPincerSteps = 3;

// Whether, with x laid on `cell` at frame t, a second bomb laid a few steps from there leaves
// opponent q no way out while it and its team-mates still get away from both. Laid in the
// first one's cross, the second bursts with it.
bool Pincer(const Mind& m, int cell, int t, const PlannedBurst& x, int q) {
  if (m.pincers >= kPincerLooks) return false;
  ++m.pincers;
  ArenaView after = m.v;
  ai::Imagine(after, x, cell, m.p);
  Mind then{m.g, after, m.p, m.me, m.brain, m.temper, m.walker, cell};
  then.opponents = m.opponents;
  then.mates = m.mates;
  Route route;
  ai::Search(after, nullptr, m.walker, cell, t, route);
  const int limit = t + kPincerSteps * m.walker.framesPerCell;
  const int at = m.v.playerCell[static_cast<size_t>(q)];
  const int reach = m.v.reachOf[static_cast<size_t>(m.p)];
  PlannedBurst second;
  ai::Cross cross;
  int tries = 0;
  for (int n = 0; n < kCells && tries < kPincerTries; ++n) {
    const int tn = route.time[static_cast<size_t>(n)];
    if (tn < 0 || tn > limit || n == cell) continue;
    if (Abs(at % kColumns - n % kColumns) + Abs(at / kColumns - n / kColumns) > reach) continue;
    ++tries;
    ai::PlanBomb(after, m.p, n, tn, second, cross);
    if (ai::WaysOut(after, second, q, 2, 1) != 0) continue;
    if (CanEscapeFrom(then, n, tn, second, cross)) return true;
  }
  return false;
}

// What a bomb laid on `cell` at frame t leaves the opponents near it: none a way out is a
// kill, a few cells a squeeze; a squeeze a second bomb can close is nearly a kill.
int TrapValue(const Mind& m, int cell, int t) {
  PlannedBurst planned;
  ai::Cross cross;
  ai::PlanBomb(m.v, m.p, cell, t, planned, cross);
  const bool twoBombs = m.temper.pincer > 0 && m.me.BombsLeft >= 2 &&
                        m.v.ownTicking[static_cast<size_t>(m.p)] + 2 <= m.temper.bombs;
  int value = 0;
  for (int q = 0; q < kPlayerSlots; ++q) {
    if (!((m.opponents >> q) & 1u)) continue;
    const int at = m.v.playerCell[static_cast<size_t>(q)];
    const int d = Abs(at % kColumns - cell % kColumns) + Abs(at / kColumns - cell / kColumns);
    if (d > m.v.reachOf[static_cast<size_t>(m.p)] + 2) continue;
    const int cap = m.temper.traps >= 2 || twoBombs ? ai::kWorth.squeezeCells + 1 : 1;
    const int ways = ai::WaysOut(m.v, planned, q, 2, cap);
    // Caught: a kill when the flames take the last of its health, else a hit.
    const int health = m.g.PlayerSlot[static_cast<size_t>(q)].Health;
    const int caught = health <= 2 * m.me.Character.Power ? ai::kWorth.kill : ai::kWorth.hit;
    if (ways == 0) {
      value += caught;
    } else if (ways < cap) {
      if (m.temper.traps >= 2) value += ai::kWorth.squeeze;
      if (twoBombs && Pincer(m, cell, t, planned, q)) value += caught * ai::kWorth.pincer / 100;
    }
  }
  return value;
}

// Whether from `cell` an enemy lies in line beyond one of its own ticking bombs.
bool HoldsEnemyAtBomb(const Mind& m, int cell) {
  const ArenaView& v = m.v;
  const int c = cell % kColumns, r = cell / kColumns;
  for (int i = 0; i < v.bombs; ++i) {
    if (v.bombOwner[static_cast<size_t>(i)] != m.p) continue;
    const int b = v.bombCell[static_cast<size_t>(i)];
    const int bc = b % kColumns, br = b / kColumns;
    if (bc != c && br != r) continue;
    if (b == cell) continue;
    for (int e = 0; e < v.enemies; ++e) {
      const int n = v.enemyCell[static_cast<size_t>(e)];
      if (n < 0) continue;
      const int ec = n % kColumns, er = n / kColumns;
      // On the bomb's far side, in the same line, within a few cells of it.
      if (bc == c && ec == c && (er - br) * (br - r) >= 0 && Abs(er - br) <= 3) return true;
      if (br == r && er == r && (ec - bc) * (bc - c) >= 0 && Abs(ec - bc) <= 3) return true;
    }
  }
  return false;
}

bool PrizeWorthIt(const Mind& m) {
  if (m.v.prizeKind != Prize::pkLottery) return true;
  return m.me.Health < 60;  // a draw of 0..199 for health: only worth it when little is left
}

// Another player standing stands nearer to `cell` than this one (or as near, with a lower
// slot).
bool AnotherIsNearer(const Mind& m, int cell) {
  const auto distance = [&](int a) {
    return Abs(a % ai::kColumns - cell % ai::kColumns) +
           Abs(a / ai::kColumns - cell / ai::kColumns);
  };
  const int mine = distance(m.cell);
  for (int q = 0; q < kPlayerSlots; ++q) {
    const int at = m.v.playerCell[static_cast<size_t>(q)];
    if (q == m.p || at < 0) continue;
    if (distance(at) < mine || (distance(at) == mine && q < m.p)) return true;
  }
  return false;
}

// Every pick-up of the battle helps, health only when some is lost.
bool PickUpWorthIt(const Mind& m, uint8_t kind) {
  return kind != CodeNumber(PickUp::puHealth) || m.me.Health < m.me.Character.Health;
}

// The enemies whose walk, as foreseen, takes them into `cross` while it burns, laid at frame t.
int EnemiesCaught(const ArenaView& v, const ai::Cross& cross, int t) {
  // The cross as its arms' ends: a cell is in it when in line with the middle and within them.
  const int c0 = cross.cells[0] % kColumns, r0 = cross.cells[0] / kColumns;
  int left = c0, right = c0, top = r0, bottom = r0;
  for (int i = 1; i < cross.count; ++i) {
    const int c = cross.cells[static_cast<size_t>(i)] % kColumns;
    const int r = cross.cells[static_cast<size_t>(i)] / kColumns;
    left = std::min(left, c);
    right = std::max(right, c);
    top = std::min(top, r);
    bottom = std::max(bottom, r);
  }
  const auto in = [&](int n) {
    const int c = n % kColumns, r = n / kColumns;
    return n >= 0 && ((r == r0 && c >= left && c <= right) || (c == c0 && r >= top && r <= bottom));
  };
  int caught = 0;
  const int from = t + kBombFuse, to = from + kFlameLife - 1;
  for (int e = 0; e < v.enemies; ++e) {
    if (v.enemyStill[static_cast<size_t>(e)]) {
      caught += in(v.enemyCell[static_cast<size_t>(e)]);
      continue;
    }
    const auto& path = v.enemyPath[static_cast<size_t>(e)];
    for (int f = from; f <= to; f += ArenaView::kPathStep) {
      const int k = f / ArenaView::kPathStep - 1;
      if (k >= ArenaView::kPathSteps) break;
      if (in(path[static_cast<size_t>(k)])) {
        ++caught;
        break;
      }
    }
  }
  return caught;
}

// What a bomb laid on `cell` at frame t would do: bricks opened and enemies caught.
int BombValue(const Mind& m, int cell, int t, bool gateFound) {
  ai::Cross cross;
  const int reach = m.v.reachOf[static_cast<size_t>(m.p)];
  ai::BurstCross(m.v.open, m.v.brick, cell, reach, cross);
  // In the levels a hidden gate is found by opening bricks; the strong dig for it harder.
  const int brick = m.v.battle ? ai::kWorth.brick : m.temper.brickInLevels;
  int value = cross.bricks * (gateFound ? ai::kWorth.brickGateFound : brick);
  if (!m.v.battle && m.temper.foresee > 0 && m.v.enemies > 0)
    value += m.temper.foresee * EnemiesCaught(m.v, cross, t);
  if (m.v.battle) {
    // The opponents: one in the cross now is worth going for; one near it may step in.
    for (int q = 0; q < kPlayerSlots; ++q) {
      const int at = m.v.playerCell[static_cast<size_t>(q)];
      if (!((m.opponents >> q) & 1u)) continue;
      for (int i = 0; i < cross.count; ++i) {
        const int n = cross.cells[static_cast<size_t>(i)];
        const int d = Abs(at % kColumns - n % kColumns) + Abs(at / kColumns - n / kColumns);
        if (d == 0) value += ai::kWorth.caught;
        if (d == 1) value += ai::kWorth.nearCross;
      }
    }
  }
  for (int i = 0; i < cross.count; ++i) {
    value += m.v.enemyHeat[static_cast<size_t>(cross.cells[static_cast<size_t>(i)])] *
             ai::kWorth.enemyHeat;
  }
  // An enemy in line a little beyond the arms turns toward the figure standing there, walks up
  // to the bomb and stays by it.
  constexpr int kDc[4] = {1, 0, -1, 0};
  constexpr int kDr[4] = {0, 1, 0, -1};
  const int c0 = cell % kColumns, r0 = cell / kColumns;
  for (int a = 0; a < 4; ++a) {
    for (int i = 1; i <= reach + 3; ++i) {
      const int c = c0 + kDc[a] * i, r = r0 + kDr[a] * i;
      if (!ai::InField(c, r) || !m.v.open[static_cast<size_t>(CellAt(c, r))]) break;
      if (i > reach && m.v.enemyHeat[static_cast<size_t>(CellAt(c, r))] >= 2)
        value += ai::kWorth.enemyInLine;
    }
  }
  return value;
}

// Sets the goal; a new one gets twice the time the way takes, and a minute's fraction more.
void SetGoal(ComputerBrain& b, const Route& route, int cell, bool bomb) {
  const int previous = b.GoalColumn >= 0 ? CellAt(b.GoalColumn, b.GoalRow) : -1;
  b.GoalColumn = cell % kColumns;
  b.GoalRow = cell / kColumns;
  b.BombAtGoal = bomb ? 1 : 0;
  if (cell != previous) b.Patience = 2 * route.time[static_cast<size_t>(cell)] + 60;
}

// Looks at a bomb's traps in one choice, at the most.
constexpr int kTrapLooks = 20;

// An opponent it sees stands near enough to `cell` for a bomb there to close its ways.
bool NearOpponent(const Mind& m, int cell) {
  for (int q = 0; q < kPlayerSlots; ++q) {
    if (!((m.opponents >> q) & 1u)) continue;
    const int at = m.v.playerCell[static_cast<size_t>(q)];
    if (Abs(at % kColumns - cell % kColumns) + Abs(at / kColumns - cell / kColumns) <=
        m.v.reachOf[static_cast<size_t>(m.p)] + 2)
      return true;
  }
  return false;
}

// A beginner now and then lays a bomb without a thought for his way out.
bool Careless(Mind& m) {
  const int chance = m.v.battle ? m.temper.careless : m.temper.carelessInLevels;
  return chance > 0 && m.brain.Random.Random(100) < chance;
}

// What standing on `cell` costs in the battle: the steps to the nearest opponent in sight,
// and a dead end with one near (a bomb at its mouth would close it).
int BattlePlace(const Mind& m, int cell) {
  const int steps = std::min<int>(m.hunt[static_cast<size_t>(cell)], 40);
  int cost = m.temper.hunt * steps;
  if (m.temper.deadEnd > 0 && steps <= 4) {
    constexpr int kDc[4] = {1, 0, -1, 0};
    constexpr int kDr[4] = {0, 1, 0, -1};
    int ways = 0;
    for (int a = 0; a < 4; ++a) {
      const int c = cell % kColumns + kDc[a], r = cell / kColumns + kDr[a];
      ways += ai::InField(c, r) && m.v.open[static_cast<size_t>(CellAt(c, r))];
    }
    if (ways <= 1) cost += m.temper.deadEnd;
  }
  // Out of the closing walls' way in good time: the cells they reach soon are worth less.
  const int wall = m.v.wallAt[static_cast<size_t>(cell)];
  if (wall < m.temper.foresight) cost += (m.temper.foresight - wall) / 2;
  return cost;
}

// What standing on `cell` costs in the levels to a player that searches: the steps to the
// nearest enemy, and while the gate is hidden to the nearest brick.
int SearchPlace(const Mind& m, int cell, bool gateFound) {
  const size_t n = static_cast<size_t>(cell);
  int cost = 0;
  if (m.v.enemies > 0) cost += m.temper.seek * std::min<int>(m.hunt[n], 40);
  if (!gateFound) cost += m.temper.dig * std::min<int>(m.toBrick[n], 40);
  return cost;
}

// Fills the search's maps (see SearchPlace).
void MapSearch(Mind& m) {
  const ArenaView& v = m.v;
  ai::StepsMap(v, v.enemyCell.data(), v.enemies, m.hunt);
  std::array<int16_t, kCells> bricks{};
  int count = 0;
  for (int n = 0; n < kCells; ++n) {
    if (v.brick[static_cast<size_t>(n)])
      bricks[static_cast<size_t>(count++)] = static_cast<int16_t>(n);
  }
  ai::StepsMap(v, bricks.data(), count, m.toBrick);
}

// Health enough to take the strongest enemy's touch and play on.
bool HealthToSpare(const Mind& m) {
  return m.me.Health > ai::StrongestTouch(m.g) + m.level.spareHealth;
}

// Makes for `goal` (-1: the nearest refuge) past the enemies, bold for as long as the way
// takes and `spare` frames more; false when no such way takes `frames` at the most.
bool WalkPast(Mind& m, int goal, int frames, int spare) {
  Route past;
  const int cell = ai::PastEnemies(m.v, m.walker, m.cell, goal, frames, past);
  if (cell < 0) return false;
  m.brain.Bold = std::max(m.brain.Bold, past.time[static_cast<size_t>(cell)] + spare);
  SetGoal(m.brain, past, cell, false);
  return true;
}

void ChooseGoal(Mind& m, const Route& route, bool safeHere) {
  ComputerBrain& b = m.brain;
  const ArenaView& v = m.v;
  // An open gate an enemy bars: the level is won on the gate whatever the touch took.
  if (m.level.toGate > 0 && v.gateCell >= 0 && HealthToSpare(m) &&
      route.time[static_cast<size_t>(v.gateCell)] < 0 &&
      WalkPast(m, v.gateCell, m.level.toGate, 20))
    return;

  const bool canBomb = m.me.BombsLeft > 0 && v.ownTicking[m.p] < m.temper.bombs;
  const bool fireHere = ai::Burns(v, nullptr, m.cell, 0, ai::kNever, m.walker.shield);
  if (!safeHere && !fireHere && canBomb && BombValue(m, m.cell, 0, true) >= 90) {
    // An enemy upon it: a bomb where it stands, if it can get away from it.
    ai::Cross cross;
    if (CanEscape(m, m.cell, 0, cross)) {
      SetGoal(b, route, m.cell, true);
      return;
    }
  }
  if (!safeHere) {
    // Out of the fire's way first: the nearest cell where it may stay, best one that holds an
    // enemy at its own bomb (an enemy turns toward a player in its line and stops at a bomb).
    int best = -1, bestCost = 0;
    // The strong keep to the refuge they make for: with two as near, one past an enemy that
    // steps to and fro, they used to step to and fro with it until the fire came.
    const int previous = b.GoalColumn >= 0 ? CellAt(b.GoalColumn, b.GoalRow) : -1;
    for (int n = 0; n < kCells; ++n) {
      const int t = route.time[static_cast<size_t>(n)];
      if (t < 0 || !ai::SafeToStay(v, nullptr, m.walker, n, t)) continue;
      if (n == b.GiveUpCell) continue;
      int cost = t - (HoldsEnemyAtBomb(m, n) ? ai::kWorth.holdsEnemy : 0);
      if (n == previous) cost -= m.level.keepRefuge;
      if (best < 0 || cost < bestCost) {
        best = n;
        bestCost = cost;
      }
    }
    // Every refuge behind an enemy: its touch costs less than the flames, and shields from them.
    if (best < 0 && m.level.flee > 0 && WalkPast(m, -1, m.level.flee, 30)) return;
    if (best < 0) {
      // Nowhere safe in reach: the cell whose fire comes last. In the battle not one another
      // player is nearer to: two who make for the same last cell fall together, and a round
      // nobody wins is a round played for nothing.
      for (int n = 0; n < kCells; ++n) {
        if (route.time[static_cast<size_t>(n)] < 0) continue;
        if (v.battle && n != m.cell && AnotherIsNearer(m, n)) continue;
        if (best < 0 || v.burnFrom[static_cast<size_t>(n)] > v.burnFrom[static_cast<size_t>(best)])
          best = n;
      }
    }
    if (best >= 0) {
      SetGoal(b, route, best, false);
    } else {
      b.GoalColumn = b.GoalRow = -1;
      b.BombAtGoal = 0;
    }
    return;
  }

  // Bricks matter while the gate is hidden, or found but walled in.
  const bool gateFound = v.gateCell >= 0 && route.time[static_cast<size_t>(v.gateCell)] >= 0;
  const bool misjudge = b.Random.Random(100) < m.temper.misjudge;

  struct Candidate {
    int cell;
    int score;
    int bomb;
    bool attack;  // no place to stay: only to lay a bomb and leave
  };
  std::array<Candidate, kCells> list{};
  int count = 0;
  int traps = 0;
  if (v.battle) ai::HuntMap(v, m.opponents, m.hunt);
  const bool searches = !v.battle && (m.temper.seek > 0 || m.temper.dig > 0);
  if (searches) MapSearch(m);
  for (int n = 0; n < kCells; ++n) {
    const int t = route.time[static_cast<size_t>(n)];
    if (t < 0 || n == b.GiveUpCell) continue;
    // Near enough to lay a bomb before an opponent near it has moved on: what it leaves them.
    const bool trapLook = v.battle && canBomb && m.temper.traps > 0 && traps < kTrapLooks &&
                          t <= m.temper.trapSteps * m.walker.framesPerCell && NearOpponent(m, n);
    if (!ai::SafeToStay(v, nullptr, m.walker, n, t)) {
      // A cell that burns soon is still a place to lay a bomb that traps (it goes off with the
      // fire there: a chain).
      if (!trapLook) continue;
      ++traps;
      const int trap = TrapValue(m, n, t);
      if (trap >= ai::kWorth.squeeze) {
        list[static_cast<size_t>(count++)] = {n, -t / 2, trap + BombValue(m, n, t, gateFound),
                                              true};
      }
      continue;
    }
    int score = -t / 2 + b.Random.Random(6);
    if (n == v.gateCell) score += ai::kWorth.gate;
    if (n == v.prizeCell && PrizeWorthIt(m)) score += ai::kWorth.prize;
    if (v.pickUp[static_cast<size_t>(n)] != 0 && PickUpWorthIt(m, v.pickUp[static_cast<size_t>(n)]))
      score += ai::kWorth.pickUp;
    if (v.battle) score -= BattlePlace(m, n);  // the fight is where the others are
    if (searches) score -= SearchPlace(m, n, gateFound);
    int bomb = canBomb ? BombValue(m, n, t, gateFound) : 0;
    if (trapLook) {
      ++traps;
      bomb += TrapValue(m, n, t);
    }
    if (misjudge && bomb > 0 && b.Random.Random(2) == 0) bomb = 0;  // a chance overlooked
    list[static_cast<size_t>(count++)] = {n, score, bomb, false};
  }
  if (count == 0) {
    b.GoalColumn = b.GoalRow = -1;
    b.BombAtGoal = 0;
    return;
  }
  std::stable_sort(list.begin(), list.begin() + count, [](const Candidate& a, const Candidate& c) {
    return a.score + a.bomb > c.score + c.bomb;
  });
  if (misjudge) {
    // A careless look: any place it can stand on, not the best, and the enemies taken lightly for
    // a while.
    b.Bold = std::max(b.Bold, 40);
    std::swap(list[0], list[static_cast<size_t>(b.Random.Random(count))]);
  }

  // The best place to stand; a bomb counts only where a way out remains.
  int bestPlain = -1;
  for (int i = 0; i < count; ++i) {
    if (list[static_cast<size_t>(i)].attack) continue;
    if (bestPlain < 0 ||
        list[static_cast<size_t>(i)].score > list[static_cast<size_t>(bestPlain)].score)
      bestPlain = i;
  }
  if (bestPlain < 0) bestPlain = 0;
  int chosen = bestPlain;
  bool bomb = false;
  int checks = 0;
  ai::Cross cross;
  for (int i = 0; i < count && checks < 8; ++i) {
    const Candidate& c = list[static_cast<size_t>(i)];
    if (c.bomb <= 0) continue;
    if (c.score + c.bomb <= list[static_cast<size_t>(bestPlain)].score) break;
    ++checks;
    if (!CanEscape(m, c.cell, route.time[static_cast<size_t>(c.cell)], cross, Careless(m)))
      continue;
    chosen = i;
    bomb = true;

    break;
  }
  if (searches && !bomb && list[static_cast<size_t>(chosen)].cell == m.cell &&
      m.temper.wander > 0 && b.Random.Random(100) < m.temper.wander) {
    // Nothing to do where it stands: enemies held in line behind walls stand still as long as
    // it stays, so it walks off somewhere else and lets them move.
    const Candidate& away = list[static_cast<size_t>(b.Random.Random(count))];
    if (!away.attack && away.cell != m.cell) {
      SetGoal(b, route, away.cell, false);
      return;
    }
  }
  if (!bomb && m.level.idle > 0 && list[static_cast<size_t>(chosen)].cell != v.gateCell &&
      b.Random.Random(100) < m.level.idle && HealthToSpare(m)) {
    // Nothing to do here, and in the late levels enemies pace the ways out or stand held in
    // line: now and then it walks past them for a while.
    b.Bold = std::max(b.Bold, m.level.idleFrames);
  }
  // It keeps to the goal it has unless another is clearly better: a figure that changes its
  // mind every few frames gets nowhere.
  const Candidate& pick = list[static_cast<size_t>(chosen)];
  const int pickValue = pick.score + (bomb ? pick.bomb : 0);
  const int previous = b.GoalColumn >= 0 ? CellAt(b.GoalColumn, b.GoalRow) : -1;
  for (int i = 0; i < count && previous >= 0 && previous != pick.cell; ++i) {
    const Candidate& c = list[static_cast<size_t>(i)];
    if (c.cell != previous) continue;
    const bool keepBomb = b.BombAtGoal && c.bomb > 0;
    if (c.score + (keepBomb ? c.bomb : 0) + ai::kWorth.keepGoal >= pickValue) {
      SetGoal(b, route, c.cell, keepBomb);
      return;
    }
  }
  SetGoal(b, route, pick.cell, bomb);
}

// The keys that take the figure from where it stands toward cell `next` (or to the middle
// of its own cell), lining it up with the cell before it turns.
uint8_t Steer(const Mind& m, int next) {
  const int tc = next % kColumns, tr = next / kColumns;
  const int dx = TileSize * tc - m.me.X, dy = TileSize * tr - m.me.Y;
  const int ownX = TileSize * (m.cell % kColumns) - m.me.X;
  const int ownY = TileSize * (m.cell / kColumns) - m.me.Y;
  const auto toward = [](int d, int minus, int plus) {
    return static_cast<uint8_t>(1u << (d < 0 ? minus : plus));
  };
  if (next == m.cell) {
    if (Abs(dx) > 1) return toward(dx, actLeft, actRight);
    if (Abs(dy) > 1) return toward(dy, actUp, actDown);
    return 0;
  }
  if (tc != m.cell % kColumns) {
    if (Abs(ownY) > kTolerance) return toward(ownY, actUp, actDown);
    return toward(dx, actLeft, actRight);
  }
  if (Abs(ownX) > kTolerance) return toward(ownX, actLeft, actRight);
  return toward(dy, actUp, actDown);
}

uint8_t Decide(Game& g, const ArenaView& v, int p) {
  const PlayerSlotRecord& me = g.PlayerSlot[static_cast<size_t>(p)];
  ComputerBrain& brain = g.Computers.Brain[static_cast<size_t>(p)];
  const int strength = std::clamp<int>(g.Computers.Computer[static_cast<size_t>(p)], 1, 3);
  if (!brain.Seeded) {
    // Its own stream, from the game's generator as the level left it, which it never draws from.
    brain = ComputerBrain{};
    brain.Random.Seed(g.Random.State() ^ (0x9E3779B97F4A7C15ULL * static_cast<uint64_t>(p + 1)));
    brain.Seeded = 1;
  }
  if (me.Health <= 0) return 0;
  const int c = TileOf(me.X), r = TileOf(me.Y);
  if (!ai::InField(c, r)) return 0;
  const int speed = Round(me.Character.Speed / 25.0) + BattleExtraSpeed(g, p);
  if (speed <= 0) return 0;

  ai::Strength temper = ai::kStrengths[strength];
  if (!v.battle) temper.misjudge = temper.misjudgeInLevels;
  if (v.battle && temper.bold > 0 && g.Battle.RoundFrames > temper.bold) {
    // A round that drags on: the answer it reckoned with and the slack it kept are given up
    // for a quicker end before the walls choose.
    temper.wary = 0;
    temper.waryReflex = 0;
    temper.slack = 0;
    if (temper.boldMargin > 0) temper.margin = temper.boldMargin;
  }
  Mind m{g, v, p, me, brain, temper, Walker{}, CellAt(c, r)};
  if (!v.battle) m.level = ai::kLevelTempers[strength];
  m.walker.framesPerCell = ai::FramesPerCell(speed);
  // Off its cell's middle it reaches the next cells sooner than a whole step's time.
  const int off = std::max(Abs(TileSize * c - me.X), Abs(TileSize * r - me.Y));
  // One touch of fire is worth more in the battle, where it can end the round.
  m.walker.margin = (v.battle ? 8 : 4) + (off + speed - 1) / speed;
  if (v.battle) {
    // The way it has come off the middle counts: the cell ahead is that much nearer, the ones
    // behind and aside that much farther. A margin widened by it instead pushed the arrivals
    // later with every frame of an escape, until the way out looked shut and it stood still
    // on its own bomb.
    constexpr int kDc[4] = {1, 0, -1, 0};
    constexpr int kDr[4] = {0, 1, 0, -1};
    const int dx = me.X - TileSize * c, dy = me.Y - TileSize * r;
    m.walker.margin = m.temper.margin;
    for (int a = 0; a < 4; ++a) {
      const int along = dx * kDc[a] + dy * kDr[a];
      const int aside = Abs(dx * kDr[a]) + Abs(dy * kDc[a]);
      const int frames = (Abs(along) + aside + speed - 1) / speed;
      m.walker.lead[static_cast<size_t>(a)] = along > 0 ? aside / speed - along / speed : frames;
    }
  }
  if (v.battle) {
    // Opponents beyond its sight it does not think of.
    m.mates = ai::Mates(v, p);
    const uint8_t all = ai::Opponents(v, p);
    for (int q = 0; q < kPlayerSlots; ++q) {
      const int at = v.playerCell[static_cast<size_t>(q)];
      if (!((all >> q) & 1u)) continue;
      if (Abs(at % kColumns - c) + Abs(at / kColumns - r) <= m.temper.sight)
        m.opponents = static_cast<uint8_t>(m.opponents | 1u << q);
    }
  }
  // The shield runs down before the flames burn in a frame: its last frame guards nothing.
  m.walker.shield = std::max(0, me.ShieldTimer - 1);
  if (brain.Bold > 0) brain.Bold--;
  m.walker.enemyShield = std::max(me.ShieldTimer, brain.Bold);

  Route route;
  ai::Search(v, nullptr, m.walker, m.cell, 0, route);
  const bool safeHere = ai::SafeToStay(v, nullptr, m.walker, m.cell, 0);
  int goal = brain.GoalColumn >= 0 ? CellAt(brain.GoalColumn, brain.GoalRow) : -1;

  bool rethink = --brain.Think <= 0 || goal < 0 || route.time[static_cast<size_t>(goal)] < 0;
  // A goal it keeps failing to reach (an enemy in the way, a path that keeps changing) is
  // dropped for another; cornered by an enemy that does not come, it walks past it a while.
  if (goal >= 0 && --brain.Patience <= 0) {
    brain.Bold = goal == m.cell && !safeHere ? 90 : 60;
    brain.GiveUpCell = goal;
    brain.GoalColumn = brain.GoalRow = -1;
    goal = -1;
    rethink = true;
  }
  if (!safeHere && (goal < 0 || !ai::SafeToStay(v, nullptr, m.walker, goal,
                                                route.time[static_cast<size_t>(goal)]))) {
    // Danger is seen at once by the strong; a bomb it goes to lay in the fire's way
    // stays its goal while there is a way out after it.
    ai::Cross cross;
    if (!rethink && !(v.battle && brain.BombAtGoal && me.BombsLeft > 0 &&
                      CanEscape(m, goal, route.time[static_cast<size_t>(goal)], cross))) {
      // A beginner notices it a little late.
      if (m.temper.danger == 0) {
        rethink = true;
      } else {
        brain.Think = std::min(brain.Think, m.temper.danger);
      }
    }
  }
  if (rethink) {
    ChooseGoal(m, route, safeHere);
    brain.Think = m.temper.reaction;
    goal = brain.GoalColumn >= 0 ? CellAt(brain.GoalColumn, brain.GoalRow) : -1;
  }
  if (goal < 0) return 0;

  uint8_t actions = 0;
  if (v.battle && m.temper.traps > 0 && me.BombsLeft > 0 && me.BombCooldown == 0 &&
      v.ownTicking[p] < m.temper.bombs && NearOpponent(m, m.cell) &&
      TrapValue(m, m.cell, 0) >= ai::kWorth.squeeze) {
    // An opponent caught by a bomb where it stands: laid at once, wherever it was going, with
    // room to spare on its own way out (the opponent may answer it).
    ai::Cross cross;
    Mind wide = m;
    wide.walker.margin += m.temper.slack;
    wide.temper.wary = m.temper.waryReflex;
    if (CanEscape(wide, m.cell, 0, cross)) {
      brain.BombAtGoal = 0;
      brain.Think = 0;
      brain.GoalColumn = brain.GoalRow = -1;
      brain.Actions = 1u << actBomb;
      return brain.Actions;
    }
  }
  if (goal == m.cell) {
    const bool centred =
        Abs(TileSize * c - me.X) <= kTolerance && Abs(TileSize * r - me.Y) <= kTolerance;
    if (brain.BombAtGoal && centred) {
      ai::Cross cross;
      if (me.BombsLeft > 0 && me.BombCooldown == 0 && CanEscape(m, m.cell, 0, cross, Careless(m))) {
        actions = 1u << actBomb;
      }
      brain.BombAtGoal = 0;
      brain.Think = 0;  // off again at once
      brain.GoalColumn = brain.GoalRow = -1;
      brain.Actions = actions;
      return actions;
    }
    actions = Steer(m, m.cell);
  } else {
    actions = Steer(m, ai::FirstStep(route, goal));
  }
  brain.Actions = actions;
  return actions;
}

}  // namespace

void DriveComputerPlayers(Game& g) {
  ComputerPlayers& cp = g.Computers;
  if (cp == ComputerPlayers{}) return;
  g.DrivenSlots = static_cast<uint8_t>(g.DrivenSlots & ~cp.Driven);
  cp.Driven = 0;
  if (g.ScreenState != Screen::ssPlay) {
    // Between levels the minds empty; each level starts them afresh.
    for (ComputerBrain& b : cp.Brain) b = ComputerBrain{};
    return;
  }
  uint8_t driven = 0;
  for (int p = 0; p < kPlayerSlots; ++p) {
    if (cp.Computer[static_cast<size_t>(p)] != kPerson &&
        g.PlayerSlot[static_cast<size_t>(p)].Present) {
      driven = static_cast<uint8_t>(driven | 1u << p);
    }
  }
  if (driven == 0) return;
  ArenaView view;
  ai::BuildArenaView(g, view);
  for (int p = 0; p < kPlayerSlots; ++p) {
    if (driven & (1u << p)) g.DrivenActions[static_cast<size_t>(p)] = Decide(g, view, p);
  }
  g.DrivenSlots = static_cast<uint8_t>(g.DrivenSlots | driven);
  cp.Driven = driven;
}

}  // namespace vt
