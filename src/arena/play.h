#pragma once
#include "app/game.h"

namespace vt {

// The play frame (state 7). Not built yet: until then state 7 runs no step.
void PlayFrame(Game& g);

}  // namespace vt
