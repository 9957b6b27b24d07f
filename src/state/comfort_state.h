#pragma once
// What the comforts (PlayerSettings::Comforts) keep between frames. Machine side, out of the
// play state, like the settings themselves.
#include <array>
#include <cstdint>
#include <string>

#include "state/codes.h"
#include "state/dimensions.h"

namespace vt {

struct ComfortState {
  // Escape left key capture and is still held: the settings screen must not take it as its
  // own Escape back to the menu.
  bool escapeHeld = false;
  // The warning of a key bound twice (UTF-8: key names may hold arrows), shown on the settings
  // screen until the next binding.
  std::string duplicateWarning;
  // Frames of play since a level started (the markers over the people's figures).
  int32_t playFrames = 0;
  // Points and health as the level being played started («Ещё раз» gives them back).
  std::array<int32_t, kPlayerSlots> levelStartScore{};
  std::array<int32_t, kPlayerSlots> levelStartHealth{};
  Screen lastScreen = Screen::ssSplash;
};

}  // namespace vt
