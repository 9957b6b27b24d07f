#pragma once
#include <cstdint>

#include "state/game.h"

namespace vt {

// The play frame (state 7).
void PlayFrame(Game& g);

// A figure has reached the gate: enemies, bombs and flames are parked and ScreenState turns to
// the level result, which the level flow reads from then on. It happens at once, between two
// player updates, and the rest of the frame still runs on the parked pieces (a bomb bursting
// in this frame bursts where it is parked, flames hurt nobody).
void EndLevel(Game& g);

// Number of patterns of a figure's current picture (0 without one).
int PatternCount(const Sprite& s);

// Sums and products of 32-bit game values wrap as the game's integers do.
inline int32_t Wrap32(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

}  // namespace vt
