#pragma once
// The input state the rules poll once a frame: the keys by Windows virtual-key codes 1..255,
// and every pad's inputs by the codes above them (engine/pad_codes.h).
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/pad_codes.h"

namespace vt {

class KeyboardState {
 public:
  // Codes 0 .. kCodeCount - 1 have a place; 0 never reads down.
  static constexpr int kCodeCount = pad::kCodeEnd;

  // A key or pad input held: what a binding or a screen asks. The pads' plugged-in marks
  // are no input and never read down here, whatever keys.dat binds.
  bool IsDown(int32_t code) const { return (code <= 255 || pad::IsPadCode(code)) && Holds(code); }
  // Every code with a place, the plugged-in marks too: what a replay writes down.
  bool Holds(int32_t code) const {
    return code >= 1 && code < kCodeCount && down_[static_cast<size_t>(code)];
  }
  void Set(int code, bool isDown) {
    if (code >= 1 && code < kCodeCount) down_[static_cast<size_t>(code)] = isDown;
  }
  void Clear() { down_.fill(false); }
  bool operator==(const KeyboardState&) const = default;

  // Pad n (0..7) was plugged in when this frame's input was taken.
  bool PadAttached(int padIndex) const {
    return padIndex >= 0 && padIndex < pad::kMaxPads && Holds(pad::PluggedMark(padIndex));
  }
  bool AnyPadAttached() const {
    for (int n = 0; n < pad::kMaxPads; ++n) {
      if (PadAttached(n)) return true;
    }
    return false;
  }
  void SetPadAttached(int padIndex, bool attached) {
    if (padIndex >= 0 && padIndex < pad::kMaxPads) Set(pad::PluggedMark(padIndex), attached);
  }

 private:
  std::array<bool, kCodeCount> down_{};
};

// The keys pressed since the previous frame, in the order pressed: what a typed field takes.
// Polling the keyboard once a frame merges keys typed faster than the frames come (two taps
// between two frames read as one held pair) and loses those that fall in a field's delay.
// The system's repeats of a held key never reach it (the frame session keeps them from all
// but the hotkeys): a field repeats a held key by its own rule.
class KeyPresses {
 public:
  static constexpr size_t kCapacity = 32;

  // A key press between two frames.
  void Pressed(int code) {
    if (code < 1 || code > 255 || pending_ == kCapacity) return;
    waiting_[pending_++] = static_cast<uint8_t>(code);
  }
  // The focus went elsewhere: nothing typed meanwhile counts.
  void Clear() { pending_ = 0; }
  // A frame starts: the presses since the last frame become this frame's.
  void FrameStarts() {
    current_ = waiting_;
    count_ = pending_;
    pending_ = 0;
  }
  // This frame's presses, oldest first.
  size_t Count() const { return count_; }
  int At(size_t i) const { return i < count_ ? current_[i] : 0; }
  bool operator==(const KeyPresses&) const = default;

 private:
  std::array<uint8_t, kCapacity> waiting_{}, current_{};
  size_t pending_ = 0, count_ = 0;
};

// The virtual-key code of an SDL scancode, 0 for keys that report no code
// (minus, grave accent, Print Screen, Pause and the like).
int VirtualKeyFromScancode(int sdlScancode);

// Clears `out`, then sets every virtual key whose scancode is down in an SDL keyboard
// state array of `numKeys` entries (as SDL_GetKeyboardState gives it).
void FillKeyboardState(const uint8_t* sdlKeyState, int numKeys, KeyboardState& out);

}  // namespace vt
