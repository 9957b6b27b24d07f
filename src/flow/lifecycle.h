#pragma once
// New game, level start, level end and the clicks that lead from screen to screen.
#include "app/game.h"

namespace vt {

void NewGame(Game& g);
void StartLevel(Game& g);
void EndLevel(Game& g);
// The per-screen part of the mouse-down handler (splash, setup, story, level result).
void MouseDownBranch(Game& g);

}  // namespace vt
