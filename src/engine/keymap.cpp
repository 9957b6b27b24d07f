#include <SDL_scancode.h>

#include <array>

#include "engine/keyboard.h"

namespace vt {

namespace {

// Virtual-key codes as the keyboard component reports them. Punctuation keys report their
// character code, so several keys share a code (period and Delete 46, apostrophe and
// right arrow 39, the brackets and backslash with the Windows and menu keys); keys that
// report nothing (minus, grave accent, Print Screen, Pause, ...) stay 0.
struct KeyCodeTable {
  std::array<uint8_t, SDL_NUM_SCANCODES> vk{};

  constexpr KeyCodeTable() {
    for (int i = 0; i < 26; ++i) vk[SDL_SCANCODE_A + i] = static_cast<uint8_t>('A' + i);
    for (int i = 0; i < 9; ++i) vk[SDL_SCANCODE_1 + i] = static_cast<uint8_t>('1' + i);
    vk[SDL_SCANCODE_0] = '0';
    for (int i = 0; i < 12; ++i) vk[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(112 + i);
    // Keypad digits by position, whatever Num Lock says.
    for (int i = 0; i < 9; ++i) vk[SDL_SCANCODE_KP_1 + i] = static_cast<uint8_t>(97 + i);
    vk[SDL_SCANCODE_KP_0] = 96;

    vk[SDL_SCANCODE_SPACE] = 32;
    vk[SDL_SCANCODE_RETURN] = 13;
    vk[SDL_SCANCODE_KP_ENTER] = 13;
    vk[SDL_SCANCODE_BACKSPACE] = 8;
    vk[SDL_SCANCODE_TAB] = 9;
    vk[SDL_SCANCODE_ESCAPE] = 27;
    vk[SDL_SCANCODE_CAPSLOCK] = 20;
    vk[SDL_SCANCODE_NUMLOCKCLEAR] = 144;
    vk[SDL_SCANCODE_SCROLLLOCK] = 145;

    vk[SDL_SCANCODE_LEFT] = 37;
    vk[SDL_SCANCODE_UP] = 38;
    vk[SDL_SCANCODE_RIGHT] = 39;
    vk[SDL_SCANCODE_DOWN] = 40;
    vk[SDL_SCANCODE_HOME] = 36;
    vk[SDL_SCANCODE_END] = 35;
    vk[SDL_SCANCODE_PAGEUP] = 33;
    vk[SDL_SCANCODE_PAGEDOWN] = 34;
    vk[SDL_SCANCODE_INSERT] = 45;
    vk[SDL_SCANCODE_DELETE] = 46;

    vk[SDL_SCANCODE_LSHIFT] = 16;
    vk[SDL_SCANCODE_RSHIFT] = 16;
    vk[SDL_SCANCODE_LCTRL] = 17;
    vk[SDL_SCANCODE_RCTRL] = 17;
    vk[SDL_SCANCODE_LALT] = 18;
    vk[SDL_SCANCODE_RALT] = 18;

    vk[SDL_SCANCODE_KP_MINUS] = 109;
    vk[SDL_SCANCODE_KP_PLUS] = 107;
    vk[SDL_SCANCODE_KP_PERIOD] = 110;
    vk[SDL_SCANCODE_KP_DIVIDE] = 111;
    vk[SDL_SCANCODE_KP_MULTIPLY] = 42;

    vk[SDL_SCANCODE_SEMICOLON] = 59;
    vk[SDL_SCANCODE_EQUALS] = 61;
    vk[SDL_SCANCODE_COMMA] = 44;
    vk[SDL_SCANCODE_PERIOD] = 46;
    vk[SDL_SCANCODE_SLASH] = 47;
    vk[SDL_SCANCODE_APOSTROPHE] = 39;
    vk[SDL_SCANCODE_LEFTBRACKET] = 91;
    vk[SDL_SCANCODE_RIGHTBRACKET] = 93;
    vk[SDL_SCANCODE_BACKSLASH] = 92;
    vk[SDL_SCANCODE_LGUI] = 91;
    vk[SDL_SCANCODE_RGUI] = 92;
    vk[SDL_SCANCODE_APPLICATION] = 93;
  }
};

constexpr KeyCodeTable kKeyCodes;

}  // namespace

int VirtualKeyFromScancode(int sdlScancode) {
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
  return kKeyCodes.vk[static_cast<size_t>(sdlScancode)];
}

void FillKeyboardState(const uint8_t* sdlKeyState, int numKeys, KeyboardState& out) {
  out.Clear();
  if (sdlKeyState == nullptr) return;
  int n = numKeys < SDL_NUM_SCANCODES ? numKeys : SDL_NUM_SCANCODES;
  for (int sc = 0; sc < n; ++sc) {
    if (sdlKeyState[sc] && kKeyCodes.vk[static_cast<size_t>(sc)] != 0) {
      out.Set(kKeyCodes.vk[static_cast<size_t>(sc)], true);
    }
  }
}

}  // namespace vt
