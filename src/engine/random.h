#pragma once
// The game's one random generator. Its whole state is one 64-bit word, kept in Game,
// so a fixed seed replays the same draws.
#include <cstddef>
#include <cstdint>

namespace vt {

class Rng {
 public:
  // Mixes the seed in as the generator's own start-up does, so small seeds (a script's
  // 1, 2, 3) do not begin with a run of small numbers.
  void Seed(uint64_t seed);
  uint64_t State() const { return state_; }
  // The generator exactly as State() read it elsewhere (a network game's start).
  void SetState(uint64_t state) { state_ = state; }
  // Uniform integer 0 .. n-1; 0 for n <= 0.
  int32_t Random(int32_t n);
  // Uniform real in [0, 1).
  double RandomReal();

  bool operator==(const Rng&) const = default;

 private:
  uint32_t Next32();
  uint64_t state_ = 0x853C49E6748FEA9BULL;
};

}  // namespace vt
