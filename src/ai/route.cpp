#include "ai/route.h"

namespace vt::ai {

bool SafeToStay(const ArenaView& v, const PlannedBurst* x, const Walker& w, int cell, int t) {
  // The shield's end is a burn's edge like any other: out of the flames with the margin to
  // spare, not in the last frame it guards (with looks some frames apart that is too late).
  const int guarded = std::max(0, w.shield - w.margin);
  if (Burns(v, x, cell, t - w.framesPerCell / 2 - w.margin, kNever, guarded)) return false;
  return !(v.enemyNear[static_cast<size_t>(cell)] && w.enemyShield < t + 30);
}

void Search(const ArenaView& v, const PlannedBurst* x, const Walker& w, int start, int t0,
            Route& out) {
  constexpr int kDc[4] = {1, 0, -1, 0};
  constexpr int kDr[4] = {0, 1, 0, -1};
  out.time.fill(-1);
  out.start = start;
  std::array<int16_t, kCells> queue{};
  int head = 0, tail = 0;
  out.time[static_cast<size_t>(start)] = t0;
  out.from[static_cast<size_t>(start)] = static_cast<int16_t>(start);
  queue[static_cast<size_t>(tail++)] = static_cast<int16_t>(start);
  const int half = w.framesPerCell / 2 + w.margin;
  while (head < tail) {
    const int cell = queue[static_cast<size_t>(head++)];
    const int c = cell % kColumns, r = cell / kColumns;
    const int step = out.time[static_cast<size_t>(cell)] + w.framesPerCell;
    for (int a = 0; a < 4; ++a) {
      const int t = cell == start ? step + w.lead[static_cast<size_t>(a)] : step;
      const int nc = c + kDc[a], nr = r + kDr[a];
      if (!InField(nc, nr)) continue;
      const int n = CellAt(nc, nr);
      const size_t ni = static_cast<size_t>(n);
      if (out.time[ni] >= 0 || !v.open[ni]) continue;
      // Out of the start cell the figure may be on the edge already.
      if (Burns(v, x, n, cell == start ? t0 : t - half, t + half, w.shield)) continue;
      if (v.enemyNear[ni] && w.enemyShield < t + 10) continue;
      out.time[ni] = t;
      out.from[ni] = static_cast<int16_t>(cell);
      queue[static_cast<size_t>(tail++)] = static_cast<int16_t>(n);
    }
  }
}

int FirstStep(const Route& route, int goal) {
  if (goal < 0 || route.time[static_cast<size_t>(goal)] < 0) return route.start;
  int cell = goal;
  while (route.from[static_cast<size_t>(cell)] != route.start && cell != route.start) {
    cell = route.from[static_cast<size_t>(cell)];
  }
  return cell;
}

bool HasRefuge(const ArenaView& v, const PlannedBurst* x, const Walker& w, const Route& route) {
  for (int n = 0; n < kCells; ++n) {
    const int t = route.time[static_cast<size_t>(n)];
    if (t >= 0 && SafeToStay(v, x, w, n, t)) return true;
  }
  return false;
}

}  // namespace vt::ai
