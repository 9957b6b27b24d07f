#pragma once
// The scenery every screen shares, play and the editor included: the frame counter, the
// falling decor, the menu's leaving glides and texts, the setup buttons' and story lines'
// leaving glides.
#include <string>

#include "state/game.h"

namespace vt {

// Main menu items 1..5 (Windows-1251).
const std::string& MenuItemText(int item);

void FrameCounterStep(Game& g);
void DecorFall(Game& g);
void DecorAnimateFixed(Game& g);  // phases 0..12 (states 1, 2, 3, 5, 6, 8)
void MenuButtonsLeave(Game& g);
void LogoLeaves(Game& g);
void DrawMenuTexts(Game& g);
void SetupButtonsLeave(Game& g);
// Glides the story lines toward the bottom and draws them there (calls DrawStoryLines):
// the play frame needs only this call.
void StoryLinesLeave(Game& g);
// Draws StoryLines at their ScrollLineY positions, centred about X 350.
void DrawStoryLines(Game& g);

}  // namespace vt
