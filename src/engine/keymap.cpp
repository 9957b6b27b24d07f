/*
 * Translates SDL scancodes, which name key positions, into the virtual-key codes that the input
 * state holds. One table, indexed by scancode and filled at compile time, serves both functions:
 * one looks up a single key, the other rebuilds the whole held-key state from an SDL snapshot.
 * Several keys may share a code, so a code that reads down means at least one of its keys is held,
 * not which one.
 */
#include <SDL_scancode.h>

#include <array>

#include "engine/key_codes.h"
#include "engine/keyboard.h"

namespace vt {

namespace {

// Virtual-key codes as the keyboard component reports them. Punctuation keys report their
// character code, so several keys share a code (period and Delete 46, apostrophe and
// right arrow 39, the brackets and backslash with the Windows and menu keys); keys that
// report nothing (minus, grave accent, Print Screen, Pause, ...) stay 0.
struct KeyCodeTable {
  // A byte is enough for each entry: the largest code stored is ScrollLock, 145.
  std::array<uint8_t, SDL_NUM_SCANCODES> code{};

  constexpr KeyCodeTable() {
    for (int i = 0; i < 26; ++i) code[SDL_SCANCODE_A + i] = static_cast<uint8_t>('A' + i);
    for (int i = 0; i < 9; ++i) code[SDL_SCANCODE_1 + i] = static_cast<uint8_t>('1' + i);
    // SDL numbers this row 1 to 9 and then 0, so carrying the loop one step further would give the
    // 0 key '1' + 9 = 58, which is ':'.
    code[SDL_SCANCODE_0] = '0';
    for (int i = 0; i < 12; ++i) code[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(vk::F1 + i);
    // Keypad digits by position, whatever Num Lock says.
    for (int i = 0; i < 9; ++i)
      code[SDL_SCANCODE_KP_1 + i] = static_cast<uint8_t>(vk::Num0 + 1 + i);
    code[SDL_SCANCODE_KP_0] = vk::Num0;

    code[SDL_SCANCODE_SPACE] = vk::Space;
    code[SDL_SCANCODE_RETURN] = vk::Enter;
    code[SDL_SCANCODE_KP_ENTER] = vk::Enter;
    code[SDL_SCANCODE_BACKSPACE] = vk::Backspace;
    code[SDL_SCANCODE_TAB] = vk::Tab;
    code[SDL_SCANCODE_ESCAPE] = vk::Escape;
    code[SDL_SCANCODE_CAPSLOCK] = vk::CapsLock;
    code[SDL_SCANCODE_NUMLOCKCLEAR] = vk::NumLock;
    code[SDL_SCANCODE_SCROLLLOCK] = vk::ScrollLock;

    code[SDL_SCANCODE_LEFT] = vk::Left;
    code[SDL_SCANCODE_UP] = vk::Up;
    code[SDL_SCANCODE_RIGHT] = vk::Right;
    code[SDL_SCANCODE_DOWN] = vk::Down;
    code[SDL_SCANCODE_HOME] = vk::Home;
    code[SDL_SCANCODE_END] = vk::End;
    code[SDL_SCANCODE_PAGEUP] = vk::PageUp;
    code[SDL_SCANCODE_PAGEDOWN] = vk::PageDown;
    code[SDL_SCANCODE_INSERT] = vk::Insert;
    code[SDL_SCANCODE_DELETE] = vk::Delete;

    code[SDL_SCANCODE_LSHIFT] = vk::Shift;
    code[SDL_SCANCODE_RSHIFT] = vk::Shift;
    code[SDL_SCANCODE_LCTRL] = vk::Ctrl;
    code[SDL_SCANCODE_RCTRL] = vk::Ctrl;
    code[SDL_SCANCODE_LALT] = vk::Alt;
    code[SDL_SCANCODE_RALT] = vk::Alt;

    code[SDL_SCANCODE_KP_MINUS] = vk::NumMinus;
    code[SDL_SCANCODE_KP_PLUS] = vk::NumPlus;
    code[SDL_SCANCODE_KP_PERIOD] = vk::NumPoint;
    code[SDL_SCANCODE_KP_DIVIDE] = vk::NumSlash;
    code[SDL_SCANCODE_KP_MULTIPLY] = vk::NumStar;

    code[SDL_SCANCODE_SEMICOLON] = ';';
    code[SDL_SCANCODE_EQUALS] = '=';
    code[SDL_SCANCODE_COMMA] = ',';
    code[SDL_SCANCODE_PERIOD] = '.';
    code[SDL_SCANCODE_SLASH] = '/';
    code[SDL_SCANCODE_APOSTROPHE] = '\'';
    code[SDL_SCANCODE_LEFTBRACKET] = '[';
    code[SDL_SCANCODE_RIGHTBRACKET] = ']';
    code[SDL_SCANCODE_BACKSLASH] = '\\';
    code[SDL_SCANCODE_LGUI] = vk::LeftWin;
    code[SDL_SCANCODE_RGUI] = vk::RightWin;
    code[SDL_SCANCODE_APPLICATION] = vk::Menu;
  }
};

constexpr KeyCodeTable kKeyCodes;

}  // namespace

int VirtualKeyFromScancode(int sdlScancode) {
  // An out-of-range scancode gets the same 0 as a key without a code, which KeyPresses::Pressed
  // drops.
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
  return kKeyCodes.code[static_cast<size_t>(sdlScancode)];
}

void FillKeyboardState(const uint8_t* sdlKeyState, int numKeys, KeyboardState& out) {
  // This wipes the pad inputs and plugged-in marks too, so they must be set after this call. With
  // a null state everything stays up.
  out.Clear();
  if (sdlKeyState == nullptr) return;
  // The smaller bound keeps the loop inside both the caller's array and the table.
  int n = numKeys < SDL_NUM_SCANCODES ? numKeys : SDL_NUM_SCANCODES;
  for (int sc = 0; sc < n; ++sc) {
    // Keys that are up are skipped rather than set to false: with left Shift held and right Shift
    // up, both code 16, writing the second would erase the first.
    if (sdlKeyState[sc] && kKeyCodes.code[static_cast<size_t>(sc)] != 0) {
      out.Set(kKeyCodes.code[static_cast<size_t>(sc)], true);
    }
  }
}

}  // namespace vt
