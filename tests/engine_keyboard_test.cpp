#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/keyboard.h"

namespace {

struct KeyCase {
  SDL_Scancode scancode;
  int vk;
};

TEST(EngineKeyboard, ScancodesGiveTheGameKeyCodes) {
  const std::vector<KeyCase> cases = {
      {SDL_SCANCODE_A, 65},
      {SDL_SCANCODE_Z, 90},
      {SDL_SCANCODE_0, 48},
      {SDL_SCANCODE_1, 49},
      {SDL_SCANCODE_9, 57},
      {SDL_SCANCODE_SPACE, 32},
      {SDL_SCANCODE_RETURN, 13},
      {SDL_SCANCODE_KP_ENTER, 13},
      {SDL_SCANCODE_BACKSPACE, 8},
      {SDL_SCANCODE_TAB, 9},
      {SDL_SCANCODE_ESCAPE, 27},
      {SDL_SCANCODE_CAPSLOCK, 20},
      {SDL_SCANCODE_F1, 112},
      {SDL_SCANCODE_F12, 123},
      {SDL_SCANCODE_NUMLOCKCLEAR, 144},
      {SDL_SCANCODE_SCROLLLOCK, 145},
      {SDL_SCANCODE_LEFT, 37},
      {SDL_SCANCODE_UP, 38},
      {SDL_SCANCODE_RIGHT, 39},
      {SDL_SCANCODE_DOWN, 40},
      {SDL_SCANCODE_HOME, 36},
      {SDL_SCANCODE_END, 35},
      {SDL_SCANCODE_PAGEUP, 33},
      {SDL_SCANCODE_PAGEDOWN, 34},
      {SDL_SCANCODE_INSERT, 45},
      {SDL_SCANCODE_DELETE, 46},
      {SDL_SCANCODE_LSHIFT, 16},
      {SDL_SCANCODE_RSHIFT, 16},
      {SDL_SCANCODE_LCTRL, 17},
      {SDL_SCANCODE_RCTRL, 17},
      {SDL_SCANCODE_LALT, 18},
      {SDL_SCANCODE_RALT, 18},
      {SDL_SCANCODE_KP_0, 96},
      {SDL_SCANCODE_KP_1, 97},
      {SDL_SCANCODE_KP_9, 105},
      {SDL_SCANCODE_KP_MINUS, 109},
      {SDL_SCANCODE_KP_PLUS, 107},
      {SDL_SCANCODE_KP_PERIOD, 110},
      {SDL_SCANCODE_KP_DIVIDE, 111},
      {SDL_SCANCODE_KP_MULTIPLY, 42},
      {SDL_SCANCODE_SEMICOLON, 59},
      {SDL_SCANCODE_EQUALS, 61},
      {SDL_SCANCODE_COMMA, 44},
      {SDL_SCANCODE_PERIOD, 46},
      {SDL_SCANCODE_SLASH, 47},
      {SDL_SCANCODE_APOSTROPHE, 39},
      {SDL_SCANCODE_LEFTBRACKET, 91},
      {SDL_SCANCODE_RIGHTBRACKET, 93},
      {SDL_SCANCODE_BACKSLASH, 92},
      {SDL_SCANCODE_LGUI, 91},
      {SDL_SCANCODE_RGUI, 92},
      {SDL_SCANCODE_APPLICATION, 93},
      // Keys that report no code and cannot be bound.
      {SDL_SCANCODE_MINUS, 0},
      {SDL_SCANCODE_GRAVE, 0},
      {SDL_SCANCODE_PRINTSCREEN, 0},
      {SDL_SCANCODE_PAUSE, 0},
      {SDL_SCANCODE_UNKNOWN, 0},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(vt::VirtualKeyFromScancode(c.scancode), c.vk) << SDL_GetScancodeName(c.scancode);
  }
  EXPECT_EQ(vt::VirtualKeyFromScancode(-1), 0);
  EXPECT_EQ(vt::VirtualKeyFromScancode(SDL_NUM_SCANCODES), 0);
}

TEST(EngineKeyboard, KeysSharingACodeFireTheSameBinding) {
  std::array<uint8_t, SDL_NUM_SCANCODES> sdl{};
  vt::KeyboardState keys;
  keys.Set(65, true);  // stale from the previous poll; must be cleared

  sdl[SDL_SCANCODE_DELETE] = 1;
  sdl[SDL_SCANCODE_RGUI] = 1;
  sdl[SDL_SCANCODE_MINUS] = 1;
  vt::FillKeyboardState(sdl.data(), SDL_NUM_SCANCODES, keys);

  EXPECT_FALSE(keys.IsDown(65));
  EXPECT_TRUE(keys.IsDown(46));  // a period binding fires on Delete
  EXPECT_TRUE(keys.IsDown(92));  // a backslash binding fires on the right Windows key
  EXPECT_FALSE(keys.IsDown(0));
  for (int code = 1; code <= 255; ++code) {
    if (code != 46 && code != 92) {
      EXPECT_FALSE(keys.IsDown(code)) << code;
    }
  }

  // Only the first numKeys entries are read.
  sdl.fill(0);
  sdl[SDL_SCANCODE_UP] = 1;
  vt::FillKeyboardState(sdl.data(), SDL_SCANCODE_UP, keys);
  EXPECT_FALSE(keys.IsDown(38));
  vt::FillKeyboardState(sdl.data(), SDL_SCANCODE_UP + 1, keys);
  EXPECT_TRUE(keys.IsDown(38));
}

}  // namespace
