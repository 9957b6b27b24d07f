#include "ai/levels.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace vt::ai {
namespace {

constexpr int kDc[4] = {1, 0, -1, 0};
constexpr int kDr[4] = {0, 1, 0, -1};

int Knob(const char* name, int fallback) {
  const char* s = std::getenv(name);
  return s ? std::atoi(s) : fallback;
}

}  // namespace

LevelTemper LevelTemperOf(int strength) {
  if (strength < 3) return LevelTemper{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  static const LevelTemper strong{Knob("K_THREAT", 0),  Knob("K_DEADEND", 0),
                                  Knob("K_BOLDHP", 10), Knob("K_BOLDGATE", 120),
                                  Knob("K_BOLDIDLE", 5), Knob("K_BOMBS", 0), Knob("K_KEEPREF", 20), Knob("K_REFTHREAT", 0), Knob("K_MARGIN", 0), Knob("K_BOLDFLEE", 120), Knob("K_GATEHUNT", 0)};
  return strong;
}

void EnemyArrivals(const ArenaView& v, std::array<int32_t, kCells>& out) {
  out.fill(kNever);
  const auto mark = [&](int cell, int t) {
    if (cell < 0) return;
    const int c = cell % kColumns, r = cell / kColumns;
    out[static_cast<size_t>(cell)] = std::min(out[static_cast<size_t>(cell)], t);
    for (int a = 0; a < 4; ++a) {
      const int nc = c + kDc[a], nr = r + kDr[a];
      if (!InField(nc, nr)) continue;
      const size_t n = static_cast<size_t>(CellAt(nc, nr));
      out[n] = std::min(out[n], t + ArenaView::kPathStep);
    }
  };
  for (int e = 0; e < v.enemies; ++e) {
    mark(v.enemyCell[static_cast<size_t>(e)], 0);
    if (v.enemyStill[static_cast<size_t>(e)]) continue;
    const auto& path = v.enemyPath[static_cast<size_t>(e)];
    for (int k = 0; k < ArenaView::kPathSteps; ++k)
      mark(path[static_cast<size_t>(k)], (k + 1) * ArenaView::kPathStep);
  }
}

int ThreatCost(const ArenaView& v, const LevelTemper& temper,
               const std::array<int32_t, kCells>& arrivals, int cell, int t) {
  const int at = arrivals[static_cast<size_t>(cell)];
  if (at == kNever || at + 30 < t) return 0;
  int cost = temper.threat;
  if (temper.deadEnd > 0) {
    const int c = cell % kColumns, r = cell / kColumns;
    int ways = 0;
    for (int a = 0; a < 4; ++a) {
      const int nc = c + kDc[a], nr = r + kDr[a];
      ways += InField(nc, nr) && v.open[static_cast<size_t>(CellAt(nc, nr))];
    }
    if (ways <= 1) cost += temper.deadEnd;
  }
  return cost;
}

int StrongestTouch(const Game& g) {
  int most = 0;
  for (const EnemySlotRecord& e : g.EnemySlot) {
    if (e.Alive) most = std::max(most, e.Character.Power);
  }
  return most;
}

}  // namespace vt::ai
