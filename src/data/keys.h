#pragma once
// keys.dat: the 20 key bindings as little-endian int32, 80 bytes.
#include "app/game.h"

namespace vt {

// Missing, unreadable or shorter than 80 bytes: every binding stays 0, nothing is said.
void LoadKeyBindings(Game& g);
// Writes exactly 80 bytes, replacing keys.dat safely; throws GameError on failure.
void SaveKeyBindings(const Game& g);

}  // namespace vt
