#pragma once
// ArenaMap as the bytes of a level file, to compare with file images.
#include <cstdint>
#include <vector>

#include "state/game_state.h"

namespace vt {

inline std::vector<uint8_t> ArenaBytes(const GameState& g) {
  std::vector<uint8_t> bytes;
  for (Tile t : g.ArenaMap) bytes.push_back(static_cast<uint8_t>(t));
  return bytes;
}

}  // namespace vt
