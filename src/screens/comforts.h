#pragma once
// The comforts (PlayerSettings::Comforts): what a player of today expects and the game as it
// was made does otherwise. Each does nothing while the comforts are off.
#include <cstdint>
#include <string>

#include "state/game.h"

namespace vt {

inline bool ComfortsOn(const Game& g) {
  return g.Settings.Comforts;
}

// A key's name for a key button (UTF-8): "↑", "Q", "Пробел", "Num 5"...
std::string KeyNameUtf8(int32_t code);
// Before a frame's step: the level's starting points noted, the play frames counted.
void ComfortsBeforeStep(Game& g);
// After a frame's step: the markers over the people's figures as a level starts.
void ComfortsAfterStep(Game& g);
// The splash's hint that a click goes on.
void SplashHint(Game& g);
// The lost campaign level's «Ещё раз»: drawn by the result screen; a click on it (true) plays
// the level again with the points and health it started with.
void DrawRetryButton(Game& g);
bool RetryClick(Game& g);
// Key capture: Escape leaves it, a key bound twice is warned of.
bool CaptureEscape(Game& g);
void NoteDuplicateBinding(Game& g, int binding);
// The settings screen: Escape that left capture is not its own until let go; the warning.
bool SettingsEscapeHeldOver(Game& g);
void DrawDuplicateWarning(Game& g);

}  // namespace vt
