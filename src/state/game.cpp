/*
 * Restarts the rules' Random stream, so later draws depend on Host::ClockMs.
 */
#include "state/game.h"

namespace vt {

void Randomize(Game& g) {
  g.Random.Seed(g.host.ClockMs());
}

}  // namespace vt
