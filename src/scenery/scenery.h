#pragma once
// The scenery every screen shares, play and the editor included: the frame counter, the
// falling decor, the menu's leaving glides and texts, the setup buttons' and story lines'
// leaving glides.
#include <string>

#include "state/game.h"

namespace vt {

// The menu's sixth item, the options, under the first five.
inline constexpr int kOptionsItem = 6;

// Main menu items 1..6 (Windows-1251).
std::string MenuItemText(int item);
// The sprite of menu item 1..6: MenuButtons 1..5, then OptionsButton.
Sprite* MenuButton(Game& g, int item);

void FrameCounterStep(Game& g);
void DecorFall(Game& g);
void DecorAnimateFixed(Game& g);  // phases 0..12 (states 1, 2, 3, 5, 6, 8)
void MenuButtonsLeave(Game& g);   // the options item leaves with them
void LogoLeaves(Game& g);
void DrawMenuTexts(Game& g);  // the options item's as an added text
void SetupButtonsLeave(Game& g);
// Glides the story lines toward the bottom and draws them there (calls DrawStoryLines):
// the play frame needs only this call.
void StoryLinesLeave(Game& g);
// Draws StoryLines at their ScrollLineY positions, centred about X 350.
void DrawStoryLines(Game& g);

}  // namespace vt
