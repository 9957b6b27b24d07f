#pragma once
// The application shell: start-up, the frame tick, the mouse and the hotkeys.
#include <cstdint>

#include "state/game.h"

namespace vt {

enum class MouseButton { Left, Right, Middle };

// Start-up: the asset check, the data files and the sprite catalogue; leaves the splash on.
// Throws GameError (clear message) when the game cannot run at all: an image list or
// character file missing or holding too few records.
void StartUp(Game& g);
// Creates every sprite of the run in catalogue order, with the player and enemy records'
// first contents; needs the image lists and character records loaded. Part of StartUp.
void CreateSpriteCatalogue(Game& g);
// Activation: runs once, when the window first has the input focus, before the first frame:
// a world picture, the replacement pictures, the effects and the start-up music.
void Activate(Game& g);

// The frame tick: clear, sprites, the step of the current screen (the keyboard is already set
// by the caller), FPS text, pointer; the picture is left in g.BackBuffer for presentation.
// nowMs feeds the FPS figure and nothing else.
void FrameTick(Game& g, uint64_t nowMs);
void SplashStep(Game& g);

// Input between frames. A key press (or repeat) acts only on the hotkeys F9 to F12 and is
// noted, in order, for the typed fields of the next frame; the screens poll the keyboard in
// their steps.
void KeyPressed(Game& g, int key);
// The pointer moved to picture point (x, y).
void PointerMoved(Game& g, int x, int y);
// A button went down: MouseHeld, the click sound, MouseNotLeft, then ScreenClick.
void ButtonPressed(Game& g, MouseButton button);
// A button went up: MouseHeld is cleared.
void ButtonReleased(Game& g, MouseButton button);
// The click of the screens that take clicks: splash, setup, story, level result and options.
void ScreenClick(Game& g);

// F10: writes the back buffer to the first free screenshot<n>.bmp; returns the name.
std::string TakeScreenshot(Game& g);

}  // namespace vt
