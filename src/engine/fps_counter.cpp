/*
 * Keeps a frame rate that changes only when a span closes.
 */
#include "engine/fps_counter.h"

#include "engine/rounding.h"

namespace vt {

int32_t FpsCounter::Tick(uint64_t nowMs) {
  if (!started_) {
    started_ = true;
    spanStart_ = nowMs;
    events_ = 0;
  }
  uint64_t span = nowMs - spanStart_;
  if (span >= 1000) {
    value_ = Round(static_cast<double>(events_) * 1000.0 / static_cast<double>(span));
    spanStart_ = nowMs;
    events_ = 0;
  }
  // The closing tick belongs to the new span, so ticks 20 ms apart give 50, not 51.
  events_++;
  return value_;
}

}  // namespace vt
