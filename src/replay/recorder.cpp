/*
 * Turns each call into bytes of one growing event stream, holding back two things while it can: a
 * count of repeated frames and the newest pointer position. Both are flushed before anything else
 * is written, so the stream keeps the order of the calls. Times, keys and positions go out as
 * differences from the last ones, so the remembered values must change together with the bytes.
 */
#include "replay/recorder.h"

#include <utility>

namespace vt::replay {

void Recorder::StartedUp(uint64_t dataHash, std::vector<int32_t> keyBindings) {
  dataHash_ = dataHash;
  keyBindings_ = std::move(keyBindings);
}

// Repeats come before the pointer, since Frame counts none while a move waits. Only `out` changes,
// so File can use this too.
void Recorder::AppendPending(std::vector<uint8_t>& out) const {
  ByteWriter w(out);
  if (repeats_ > 0) {
    w.Byte(tag::kRepeat);
    w.Varint(repeats_);
  }
  if (pointerPending_ && (pendingX_ != pointerX_ || pendingY_ != pointerY_)) {
    w.Byte(tag::kPointer);
    w.Zigzag(int64_t{pendingX_} - pointerX_);
    w.Zigzag(int64_t{pendingY_} - pointerY_);
  }
}

void Recorder::WritePending() {
  AppendPending(events_);
  if (repeats_ > 0) repeats_ = 0;
  if (pointerPending_) {
    // A pointer moved away and back writes no bytes: the last frame is still last in the stream
    // and can go on repeating.
    if (pendingX_ != pointerX_ || pendingY_ != pointerY_) frameLast_ = false;
    pointerX_ = pendingX_;
    pointerY_ = pendingY_;
    pointerPending_ = false;
  }
}

void Recorder::Put(uint8_t t) {
  WritePending();
  events_.push_back(t);
  frameLast_ = false;
}

void Recorder::Frame(uint64_t nowMs, const KeyboardState& input) {
  const uint64_t dt = nowMs - lastFrameMs_;
  lastFrameMs_ = nowMs;
  const bool same = input == input_;
  if (same && frameLast_ && dt == lastDt_ && !pointerPending_) {
    repeats_++;
    return;
  }
  WritePending();
  ByteWriter w(events_);
  // Below the limit the byte is the time itself, with no tag before it.
  if (same && dt < tag::kShortFrameLimit) {
    w.Byte(static_cast<uint8_t>(dt));
  } else {
    w.Byte(tag::kFrameFull);
    w.Varint(dt);
    std::vector<uint32_t> changed;
    if (!same) {
      for (int code = 0; code < KeyboardState::kCodeCount; ++code) {
        if (input.Holds(code) != input_.Holds(code)) changed.push_back(static_cast<uint32_t>(code));
      }
    }
    // Ascending codes are written as gaps less one: 30, 31 and 40 changed give the count 3, then
    // 30, 0, 8.
    w.Varint(changed.size());
    for (size_t i = 0; i < changed.size(); ++i)
      w.Varint(i == 0 ? changed[0] : changed[i] - changed[i - 1] - 1);
    input_ = input;
  }
  lastDt_ = dt;
  frameLast_ = true;
}

void Recorder::KeyPressed(int key) {
  Put(tag::kKey);
  ByteWriter(events_).Varint(static_cast<uint32_t>(key));
}

void Recorder::PointerMoved(int x, int y) {
  pendingX_ = x;
  pendingY_ = y;
  pointerPending_ = true;
}

void Recorder::Clock(uint64_t reading) {
  if (!seeded_) {
    seeded_ = true;
    seed_ = reading;
    lastClock_ = reading;
  }
  Put(tag::kClock);
  // Signed, so a clock set back costs little: readings 1000, 1016, 1010 write 0, 16, -6.
  ByteWriter(events_).Zigzag(static_cast<int64_t>(reading - lastClock_));
  lastClock_ = reading;
}

void Recorder::LevelEnd(uint64_t stateHash) {
  Put(tag::kLevelEnd);
  ByteWriter(events_).Fixed64(stateHash);
}

void Recorder::NetworkStart(uint64_t clockSeed, const std::vector<uint8_t>& playState) {
  Put(tag::kNetStart);
  ByteWriter w(events_);
  w.Varint(clockSeed);
  w.Varint(playState.size());
  events_.insert(events_.end(), playState.begin(), playState.end());
  network_ = true;
}

void Recorder::NetworkFrame(const NetInput& in) {
  if (frameLast_ && in == lastNet_) {
    repeats_++;
    return;
  }
  Put(tag::kNetFrame);
  events_.push_back(static_cast<uint8_t>((in.escape ? 1 : 0) | (in.click ? 2 : 0)));
  events_.push_back(in.goneSlots);
  events_.insert(events_.end(), in.actions.begin(), in.actions.end());
  lastNet_ = in;
  frameLast_ = true;
}

std::vector<uint8_t> Recorder::File(const std::string& gameVersion, uint64_t endHash) const {
  std::vector<uint8_t> events = events_;
  AppendPending(events);
  return WriteReplayFile(gameVersion, dataHash_, seed_, keyBindings_, events, endHash,
                         network_ ? kNetworkFormat : kFormatVersion);
}

}  // namespace vt::replay
