/*
 * Picks the source of each clock reading: the queue to read again first, then in playback the
 * served readings, else the set source or the machine. A queue run dry repeats its last reading.
 */
#include "replay/replay_host.h"

namespace vt::replay {

uint64_t ReplayHost::ClockMs() {
  if (again_) {
    if (!again_->empty()) {
      lastAgain_ = again_->front();
      again_->pop_front();
    }
    return lastAgain_;
  }
  const uint64_t reading = Reading();
  if (notes_) notes_->push_back(reading);
  return reading;
}

uint64_t ReplayHost::Reading() {
  if (playing_) {
    if (served_.empty()) {
      overdrawn_ = true;
      return lastServed_;
    }
    lastServed_ = served_.front();
    served_.pop_front();
    return lastServed_;
  }
  const uint64_t now = source_ ? source_() : machine_.ClockMs();
  if (recorder_) recorder_->Clock(now);
  return now;
}

void ReplayHost::CloseMainWindow() {
  if (playing_) {
    closed_ = true;
  } else {
    machine_.CloseMainWindow();
  }
}

bool ReplayHost::TakeMiscount() {
  const bool miscount = overdrawn_ || !served_.empty();
  // Cleared so that one call's miscount is not charged to the next.
  overdrawn_ = false;
  served_.clear();
  return miscount;
}

}  // namespace vt::replay
