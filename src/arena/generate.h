#pragma once
// The arena of the random and arcade modes, built from the random generator.
#include "state/game.h"

namespace vt {

// Walls on every even cell (column 20 included), then a number of random draws that each set
// a brick where no wall stands; the chips follow.
void GenerateArena(Game& g);

}  // namespace vt
