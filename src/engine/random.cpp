#include "engine/random.h"

namespace vt {

// PCG-XSH-RR step on a 64-bit state: small, fast and good enough for a game.
uint32_t Rng::Next32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

void Rng::Seed(uint64_t seed) {
  state_ = 0;
  Next32();
  state_ += seed;
  Next32();
}

int32_t Rng::Random(int32_t n) {
  if (n <= 0) return 0;
  return static_cast<int32_t>((static_cast<uint64_t>(Next32()) * static_cast<uint64_t>(n)) >> 32);
}

double Rng::RandomReal() {
  return static_cast<double>(Next32()) / 4294967296.0;
}

}  // namespace vt
