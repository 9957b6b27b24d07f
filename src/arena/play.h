#pragma once
#include <cstdint>

#include "app/game.h"

namespace vt {

// The play frame (state 7).
void PlayFrame(Game& g);

// Number of patterns of a figure's current picture (0 without one).
int PatternCount(const Sprite& s);

// Sums and products of 32-bit game values wrap as the game's integers do.
inline int32_t Wrap32(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

}  // namespace vt
