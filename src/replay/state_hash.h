#pragma once
// One number for the state play depends on: equal hashes mean the same game. Pictures, texts,
// menu sprites and the input are left out; the positions of play figures that the rules read
// (bombs, flames and the prize live only in their sprites) are in.
#include <cstdint>
#include <string>

#include "state/game.h"

namespace vt::replay {

uint64_t StateHash(const Game& g);

// Sixteen lower-case hex digits, as dumps and the runner print it.
std::string HashText(uint64_t hash);

}  // namespace vt::replay
