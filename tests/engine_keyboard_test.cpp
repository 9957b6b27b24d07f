#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/key_codes.h"
#include "engine/keyboard.h"

namespace {

// Every code 1..255 some key of the keyboard produces.
std::set<int> PressableCodes() {
  std::set<int> codes;
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    const int code = vt::VirtualKeyFromScancode(sc);
    if (code != 0) codes.insert(code);
  }
  return codes;
}

TEST(EngineKeyboard, EveryKeyTheGameNamesCanBePressed) {
  const std::set<int> pressable = PressableCodes();
  std::vector<int> named = {vt::vk::Escape, vt::vk::Enter,     vt::vk::Space,
                            vt::vk::F9,     vt::vk::F10,       vt::vk::F11,
                            vt::vk::F12,    vt::vk::Backspace, ';'};  // hotkeys, editor
  for (int c = 'A'; c <= 'Z'; ++c) named.push_back(c);                // editor commands, file names
  for (int c = '0'; c <= '9'; ++c) named.push_back(c);
  // The default bindings the generator writes: every player can press every key of theirs.
  std::ifstream in(std::string(VERTUSHAN_DATA_DIR) + "/keys.dat", std::ios::binary);
  const std::vector<uint8_t> keys((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  ASSERT_EQ(keys.size(), 80u);
  for (size_t i = 0; i < 80; i += 4) named.push_back(keys[i] | keys[i + 1] << 8);
  for (int code : named) EXPECT_TRUE(pressable.count(code)) << "no key gives code " << code;
}

TEST(EngineKeyboard, BothSidesOfAModifierAndTheKeypadActAlike) {
  const struct {
    SDL_Scancode a, b;
  } pairs[] = {
      {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT},
      {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL},
      {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT},
      {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER},
  };
  for (const auto& p : pairs) {
    EXPECT_NE(vt::VirtualKeyFromScancode(p.a), 0) << SDL_GetScancodeName(p.a);
    EXPECT_EQ(vt::VirtualKeyFromScancode(p.a), vt::VirtualKeyFromScancode(p.b))
        << SDL_GetScancodeName(p.a);
  }
  // The keypad digits are keys of their own, never the main row's digits.
  for (int i = 0; i < 9; ++i) {
    const int pad = vt::VirtualKeyFromScancode(SDL_SCANCODE_KP_1 + i);
    EXPECT_NE(pad, 0);
    EXPECT_NE(pad, vt::VirtualKeyFromScancode(SDL_SCANCODE_1 + i));
  }
}

TEST(EngineKeyboard, KeysWithoutACodeAreNeverDown) {
  std::array<uint8_t, SDL_NUM_SCANCODES> sdl{};
  for (SDL_Scancode sc : {SDL_SCANCODE_MINUS, SDL_SCANCODE_GRAVE, SDL_SCANCODE_PRINTSCREEN,
                          SDL_SCANCODE_PAUSE, SDL_SCANCODE_UNKNOWN}) {
    sdl[sc] = 1;
  }
  vt::KeyboardState keys;
  vt::FillKeyboardState(sdl.data(), SDL_NUM_SCANCODES, keys);
  for (int code = 0; code <= 256; ++code) EXPECT_FALSE(keys.IsDown(code)) << code;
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
