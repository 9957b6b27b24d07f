#pragma once
// Frames per second as the frame timer counts them: the events of each span of at least
// 1000 ms, times 1000, divided by the span, rounded; 0 until the first span closes.
#include <cstddef>
#include <cstdint>

namespace vt {

class FpsCounter {
 public:
  // Call at every timer event, before the frame runs; returns the current figure.
  int32_t Tick(uint64_t nowMs);

 private:
  bool started_ = false;
  uint64_t spanStart_ = 0;
  int32_t events_ = 0;
  int32_t value_ = 0;
};

}  // namespace vt
