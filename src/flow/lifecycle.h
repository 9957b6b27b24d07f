#pragma once
// New game, level start and the clicks that lead on from the story and the level result.
#include "state/game.h"

namespace vt {

// False when the first level could not start: that is reported, the game is back at the main
// menu and nothing else has changed.
bool NewGame(Game& g);
// Throws GameError when the level cannot start (an arena without a free cell), leaving the
// pools, their sprites, the arena and the generator as they were.
void StartLevel(Game& g);
// The setup screen's campaign start: shows the opening story (read again, since a won
// campaign leaves the closing one in StoryLines) and makes its click start level 1.
void BeginCampaign(Game& g);
// The story's click: level 1 of a new game, or back to the menu after the closing story.
void StoryClick(Game& g);
// The level result's click: the next level while a present player stands, the closing
// story after level 25 of a campaign, otherwise the main menu.
void LevelResultClick(Game& g);

}  // namespace vt
