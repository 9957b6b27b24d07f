#pragma once
// Who holds a network game up, and for how long. Every time the session looks, it says whose
// input the next frame still lacks; a machine lacking for longer than kStallGraceMs at a
// stretch is charged the time beyond. A machine charged more than kStallLimitMs within the
// last kStallWindowMs holds the others up too much, whether it is silent, stalled or sends a
// frame now and then. The grace spares a machine merely slower than the others (a runner
// that waits for no clock waits a moment for the slowest at every frame) and the short waits
// of a lossy network. No sockets: the caller gives the time.
#include <array>
#include <cstdint>

#include "net/protocol.h"

namespace vt::net {

inline constexpr int64_t kStallLimitMs = 5000;
inline constexpr int64_t kStallWindowMs = 10000;
inline constexpr int64_t kStallGraceMs = 100;

class StallWatch {
 public:
  void Reset();
  // At nowMs the next frame lacks the input of the machines of `lacking` (bit m: machine m).
  void Look(uint8_t lacking, int64_t nowMs);
  // The time machine m held the others up within the window before the last look, ms.
  int64_t HeldUpMs(int machine) const;
  // The first machine over the limit, or -1.
  int OverLimit() const;
  // Machine m's charges forgotten (it has been given up).
  void Forget(int machine);

 private:
  static constexpr int64_t kBucketMs = 1000;
  static constexpr size_t kBuckets = kStallWindowMs / kBucketMs;
  void Charge(int machine, int64_t fromMs, int64_t toMs);
  // By machine, the time charged in each second of the window, by second number modulo.
  std::array<std::array<int64_t, kBuckets>, kMachines> charged_{};
  std::array<std::array<int64_t, kBuckets>, kMachines> second_{};  // which second each holds
  std::array<int64_t, kMachines> since_{};  // when each one's stretch of lacking began
  uint8_t lacking_ = 0;
  int64_t lastMs_ = 0;
  bool looked_ = false;
};

}  // namespace vt::net
