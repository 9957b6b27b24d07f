#pragma once
// New game, level start, level end and the clicks that lead from screen to screen.
#include "app/game.h"

namespace vt {

// False when the first level could not start: that is reported, the game is back at the main
// menu and nothing else has changed.
bool NewGame(Game& g);
// Throws GameError when the level cannot start (an arena without a free cell), leaving the
// pools, their sprites, the arena and the generator as they were.
void StartLevel(Game& g);
void EndLevel(Game& g);
// The setup screen's campaign start: shows the opening story (read again, since a won
// campaign leaves the closing one in StoryLines) and makes its click start level 1.
void BeginCampaign(Game& g);
// The per-screen part of the mouse-down handler (splash, setup, story, level result).
void MouseDownBranch(Game& g);

}  // namespace vt
