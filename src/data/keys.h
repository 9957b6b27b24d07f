#pragma once
// keys.dat: the 20 key bindings as little-endian int32, 80 bytes.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/outcome.h"
#include "state/game.h"

namespace vt {

// Missing, unreadable or shorter than 80 bytes: every binding stays 0, nothing is said.
void LoadKeyBindings(Game& g);
// The 80 bytes of keys.dat for a table of bindings.
std::vector<uint8_t> EncodeKeyBindings(const std::array<int32_t, kKeyBindingCount>& bindings);
// Writes exactly 80 bytes, replacing keys.dat safely.
Outcome<> SaveKeyBindings(const Game& g);

}  // namespace vt
