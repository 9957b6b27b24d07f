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
  bool IsDown(int32_t code) const {
    return code >= 1 && code < pad::kCodeEnd && down_[static_cast<size_t>(code)];
  }
  void Set(int code, bool isDown) {
    if (code >= 1 && code < pad::kCodeEnd) down_[static_cast<size_t>(code)] = isDown;
  }
  // Every input up; the pads stay plugged in.
  void Clear() { down_.fill(false); }

  // Pad n (0..7) is plugged in this frame.
  bool PadAttached(int padIndex) const {
    return padIndex >= 0 && padIndex < pad::kMaxPads && attached_[static_cast<size_t>(padIndex)];
  }
  bool AnyPadAttached() const {
    for (bool a : attached_) {
      if (a) return true;
    }
    return false;
  }
  void SetPadAttached(int padIndex, bool attached) {
    if (padIndex >= 0 && padIndex < pad::kMaxPads)
      attached_[static_cast<size_t>(padIndex)] = attached;
  }

 private:
  std::array<bool, pad::kCodeEnd> down_{};
  std::array<bool, pad::kMaxPads> attached_{};
};

// The virtual-key code of an SDL scancode, 0 for keys that report no code
// (minus, grave accent, Print Screen, Pause and the like).
int VirtualKeyFromScancode(int sdlScancode);

// Clears `out`, then sets every virtual key whose scancode is down in an SDL keyboard
// state array of `numKeys` entries (as SDL_GetKeyboardState gives it).
void FillKeyboardState(const uint8_t* sdlKeyState, int numKeys, KeyboardState& out);

}  // namespace vt
