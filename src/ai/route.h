#pragma once
// Ways through the arena in time: from a cell, the earliest frame each cell can be reached
// without standing in fire on the way, walking at the player's pace.
#include <algorithm>
#include <array>
#include <cstdint>

#include "ai/arena_view.h"

namespace vt::ai {

// How a player walks: frames to cross one cell, the frames of slack kept on either side of a
// burn, and the frames of shield it still has (enemies and flames cannot hurt it meanwhile).
struct Walker {
  int framesPerCell = 15;
  int margin = 4;
  int shield = 0;       // frames flames and enemies cannot hurt it
  int enemyShield = 0;  // frames it walks on whatever enemies are near (shield, or boldness)
  // Frames the first step right, down, left, up takes beyond a whole one (less when the figure
  // is on its way there already).
  std::array<int, 4> lead{};
};

// A bomb it thinks of laying: the cells of its cross and the frames they would burn.
struct PlannedBurst {
  std::array<uint8_t, kCells> in{};
  int from = kNever;
  int to = -1;
};

// The first frame from t on at which `cell` burns, or kNever.
inline int FirstBurn(const ArenaView& v, int cell, int t) {
  const size_t n = static_cast<size_t>(cell);
  if (v.burnTo[n] < t) return kNever;
  if (!v.battle) return v.burnFrom[n] > t ? v.burnFrom[n] : t;
  int first = kNever;
  for (int i = 0; i < v.spells[n]; ++i) {
    if (v.spell[n][static_cast<size_t>(2 * i + 1)] < t) continue;
    const int from = v.spell[n][static_cast<size_t>(2 * i)];
    first = std::min(first, from > t ? from : t);
  }
  return first;
}

// Whether `cell` burns at any frame from a to b (none before `from`: the shield's end).
inline bool Burns(const ArenaView& v, const PlannedBurst* x, int cell, int a, int b, int from = 0) {
  const size_t n = static_cast<size_t>(cell);
  if (a < from) a = from;
  if (a > b) return false;
  if (v.burnFrom[n] != kNever && v.burnFrom[n] <= b && a <= v.burnTo[n]) {
    if (!v.battle) return true;
    for (int i = 0; i < v.spells[n]; ++i) {
      if (v.spell[n][static_cast<size_t>(2 * i)] <= b &&
          a <= v.spell[n][static_cast<size_t>(2 * i + 1)])
        return true;
    }
  }
  return x != nullptr && x->in[n] && x->from != kNever && x->from <= b && a <= x->to;
}

// Whether a figure arriving at `cell` at frame t may stay there: no fire from then on, and no
// enemy upon it while its shield is short.
bool SafeToStay(const ArenaView& v, const PlannedBurst* x, const Walker& w, int cell, int t);

struct Route {
  std::array<int32_t, kCells> time{};  // frame of arrival; -1 unreachable
  std::array<int16_t, kCells> from{};  // the cell before it on the way
  int start = 0;
};

// Every cell reachable from `start` (where the figure stands at frame t0) without walking
// through fire or into an enemy.
void Search(const ArenaView& v, const PlannedBurst* x, const Walker& w, int start, int t0,
            Route& out);

// The first cell on the way to `goal` (the start cell itself when already there or unreachable).
int FirstStep(const Route& route, int goal);

// A cell reachable on `route` (with `x` laid at the route's start) where a figure may stay.
bool HasRefuge(const ArenaView& v, const PlannedBurst* x, const Walker& w, const Route& route);

}  // namespace vt::ai
