#pragma once
// The application shell: start-up, the frame tick, the mouse and the hotkeys.
#include <cstdint>

#include "state/game.h"

namespace vt {

enum class MouseButton { Left, Right, Middle };

// Start-up. FormCreate throws GameError (clear message) when the game cannot run at all:
// an image list or character file missing or holding too few records.
void FormCreate(Game& g);
// Creates every sprite of the run in catalogue order, with the player and enemy records'
// first contents; needs the image lists and character records loaded. Part of FormCreate.
void CreateSpriteCatalogue(Game& g);
// Runs once, when the window first receives the input focus.
void FormActivate(Game& g);

// One frame: clear, sprites, keyboard (already set by the caller), screen step, FPS text,
// pointer, and the picture is left in g.BackBuffer for presentation. nowMs feeds the FPS.
void DXTimerTimer(Game& g, uint64_t nowMs);
void SplashStep(Game& g);

void FormKeyDown(Game& g, int key);
void DXDrawMouseMove(Game& g, int x, int y);
void DXDrawMouseDown(Game& g, MouseButton button);
void DXDrawMouseUp(Game& g, MouseButton button);
// The per-screen part of the mouse-down handler (splash, setup, story, level result).
void MouseDownBranch(Game& g);

// F10: writes the back buffer to the first free screenshot<n>.bmp; returns the name.
std::string TakeScreenshot(Game& g);

}  // namespace vt
