#include "ai/levels.h"

#include <algorithm>

namespace vt::ai {

int PastEnemies(const ArenaView& v, const Walker& w, int start, int goal, int frames, Route& past) {
  Walker bold = w;
  bold.enemyShield = std::max(bold.enemyShield, frames);
  Search(v, nullptr, bold, start, 0, past);
  if (goal >= 0) {
    // Some frames to spare at the goal: the boldness must not run out on the last step.
    const int t = past.time[static_cast<size_t>(goal)];
    return t >= 0 && t + 10 <= frames ? goal : -1;
  }
  int best = -1;
  for (int n = 0; n < kCells; ++n) {
    const int t = past.time[static_cast<size_t>(n)];
    // Room for an enemy that follows it there to stay off while it is still bold.
    if (t < 0 || t + 30 > frames || !SafeToStay(v, nullptr, bold, n, t)) continue;
    if (best < 0 || t < past.time[static_cast<size_t>(best)]) best = n;
  }
  return best;
}

int StrongestTouch(const Game& g) {
  int most = 0;
  for (const EnemySlotRecord& e : g.EnemySlot) {
    if (e.Alive) most = std::max(most, e.Character.Power);
  }
  return most;
}

}  // namespace vt::ai
