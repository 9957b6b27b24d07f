#pragma once
// When the frame timer fires, whether the window counts as active, and the taps that fall
// between two frames. Pure logic on a millisecond clock; the frame session puts it together.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/keyboard.h"

namespace vt {

// One timer event at least kFrameIntervalMs after the previous one started. A late event
// is still exactly one event: the game slows down rather than skipping steps.
class FramePacer {
 public:
  static constexpr uint64_t kFrameIntervalMs = 30;

  bool Due(uint64_t nowMs) const { return !fired_ || nowMs - lastMs_ >= kFrameIntervalMs; }
  void Fired(uint64_t nowMs) {
    fired_ = true;
    lastMs_ = nowMs;
  }
  // Milliseconds until the next event is due; 0 when it is due now.
  uint64_t WaitMs(uint64_t nowMs) const {
    return Due(nowMs) ? 0 : lastMs_ + kFrameIntervalMs - nowMs;
  }

 private:
  bool fired_ = false;
  uint64_t lastMs_ = 0;
};

// Input focus as the window system reports it. Without a window manager some X servers
// never send a focus event to a newly mapped window; a window that has been shown for
// kAssumeFocusMs without any focus news is then taken as focused, so the game still starts.
// Once any focus event has arrived, only the events count.
class FocusTracker {
 public:
  static constexpr uint64_t kAssumeFocusMs = 1000;

  void Shown(uint64_t nowMs) {
    if (!shown_) {
      shown_ = true;
      shownMs_ = nowMs;
    }
  }
  void Gained() {
    heard_ = true;
    focused_ = true;
  }
  void Lost() {
    heard_ = true;
    focused_ = false;
  }

  bool Focused(uint64_t nowMs) const {
    if (heard_) return focused_;
    return shown_ && nowMs - shownMs_ >= kAssumeFocusMs;
  }
  // A focus event has said the window is in the background.
  bool KnownUnfocused() const { return heard_ && !focused_; }
  // Milliseconds until Focused() may turn true by itself; -1 when only an event can do it.
  int64_t WaitMs(uint64_t nowMs) const {
    if (heard_ || !shown_) return -1;
    uint64_t at = shownMs_ + kAssumeFocusMs;
    return nowMs >= at ? 0 : static_cast<int64_t>(at - nowMs);
  }

 private:
  bool shown_ = false;
  bool heard_ = false;
  bool focused_ = false;
  uint64_t shownMs_ = 0;
};

// A mouse release that comes before any frame has seen its press (a quick touchpad tap)
// is held back until a frame has run: the menus react to the held button, not to clicks.
class TapKeeper {
 public:
  // A press. Returns true when a held-back release must be delivered before it.
  bool Pressed() {
    bool flush = pending_;
    pending_ = false;
    pressSeen_ = false;
    return flush;
  }
  // A release. Returns true when it may be delivered now; otherwise it is held back.
  bool Released() {
    if (pressSeen_) return true;
    pending_ = true;
    return false;
  }
  // A frame has run. Returns true when a held-back release must be delivered now.
  bool FrameRan() {
    pressSeen_ = true;
    bool flush = pending_;
    pending_ = false;
    return flush;
  }

 private:
  bool pressSeen_ = true;
  bool pending_ = false;
};

// Keys are polled once a frame, so a key pressed and released between two frames (fast
// typing in the editor, a short tap) used to be missed: such a key reads down in the next
// frame, as TapKeeper holds a mouse tap. Pad inputs are kept the same way.
class KeyTapKeeper {
 public:
  // An input went down (a key or pad code; 0 and codes past the pads' are ignored).
  void Pressed(int code) {
    if (code >= 1 && code < pad::kCodeEnd) pending_[static_cast<size_t>(code)] = true;
  }
  // The pad that pressed it was unplugged: it does not count.
  void Forget(int code) {
    if (code >= 1 && code < pad::kCodeEnd) pending_[static_cast<size_t>(code)] = false;
  }
  // The focus went elsewhere: no key counts as down, not even one just tapped.
  void Clear() { pending_.fill(false); }
  // A frame is about to run on `state`, filled from the devices: every input pressed since
  // the previous frame reads down in it. Then they are forgotten.
  void AddTo(KeyboardState& state) {
    for (int k = 1; k < pad::kCodeEnd; ++k) {
      if (pending_[static_cast<size_t>(k)]) state.Set(k, true);
    }
    Clear();
  }

 private:
  std::array<bool, pad::kCodeEnd> pending_{};
};

}  // namespace vt
