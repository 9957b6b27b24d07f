#pragma once
// The campaign's levels as the strong computer player reads them beyond the battle's ways:
// where the enemies' foreseen walk will bring them, which places are traps (dead ends an
// enemy walks into), and when to walk past an enemy on purpose.
#include <array>
#include <cstdint>

#include "ai/arena_view.h"

namespace vt::ai {

// By strength (1 weak .. 3 strong; 0 unused); zero turns each habit off.
struct LevelTemper {
  int threat;      // points off a place an enemy's foreseen walk reaches after it gets there
  int deadEnd;     // points off a dead end (one way in) an enemy's walk reaches
  int boldHealth;  // health it keeps above the strongest enemy's touch to walk past enemies
  int boldGate;    // frames it walks past enemies to an open gate it cannot otherwise reach
  int boldIdle;    // chance in a hundred a look with nothing to do sends it past the enemies
  int bombs;       // bombs it keeps ticking at once in the levels (0: as in the battle)
  int keepRefuge;    // frames nearer the refuge it makes for counts, fleeing a fire
  int refugeThreat;  // frames farther a refuge counts that an enemy's walk reaches soon
  int margin;        // frames of slack more round a burn
  int boldFlee;      // frames it walks past enemies to a refuge from the fire only they bar
  int gateHunt;    // a hidden gate's worth shared among the bricks standing: the fewer are left,
                   // the likelier each hides it
};
LevelTemper LevelTemperOf(int strength);

// The first frame, counted from this one, at which an enemy's foreseen walk comes onto each
// cell or beside it (kNever: none within the foresight).
void EnemyArrivals(const ArenaView& v, std::array<int32_t, kCells>& out);

// What standing on `cell`, reached at frame t, costs for the enemies that will come there.
int ThreatCost(const ArenaView& v, const LevelTemper& temper,
               const std::array<int32_t, kCells>& arrivals, int cell, int t);

// The strongest living enemy's touch.
int StrongestTouch(const Game& g);

}  // namespace vt::ai
