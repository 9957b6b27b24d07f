#pragma once
// Keyboard state by Windows virtual-key codes 1..255, polled once a frame.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vt {

class KeyboardState {
 public:
  // Codes 0 .. kCodeCount - 1 have a place; 0 never reads down.
  static constexpr int kCodeCount = 256;

  bool IsDown(int32_t code) const {
    return code >= 1 && code <= 255 && down_[static_cast<size_t>(code)];
  }
  void Set(int code, bool isDown) {
    if (code >= 1 && code <= 255) down_[static_cast<size_t>(code)] = isDown;
  }
  void Clear() { down_.fill(false); }
  bool operator==(const KeyboardState&) const = default;

 private:
  std::array<bool, 256> down_{};
};

// The virtual-key code of an SDL scancode, 0 for keys that report no code
// (minus, grave accent, Print Screen, Pause and the like).
int VirtualKeyFromScancode(int sdlScancode);

// Clears `out`, then sets every virtual key whose scancode is down in an SDL keyboard
// state array of `numKeys` entries (as SDL_GetKeyboardState gives it).
void FillKeyboardState(const uint8_t* sdlKeyState, int numKeys, KeyboardState& out);

}  // namespace vt
