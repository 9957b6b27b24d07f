#pragma once
// New game, level start, level end and the clicks that lead from screen to screen.
#include "app/game.h"

namespace vt {

void NewGame(Game& g);
void StartLevel(Game& g);
void EndLevel(Game& g);
// The setup screen's campaign start: shows the opening story (read again, since a won
// campaign leaves the closing one in StoryLines) and makes its click start level 1.
void BeginCampaign(Game& g);
// The per-screen part of the mouse-down handler (splash, setup, story, level result).
void MouseDownBranch(Game& g);

}  // namespace vt
