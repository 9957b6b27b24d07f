/*
 * Empty bodies for steps the screens call, so calling them leaves the game as it was.
 */
#include "screens/common.h"
namespace vt {
void FrameCounterStep(Game&) {}   // TODO
void DecorFall(Game&) {}
void DecorAnimateFixed(Game&) {}
void MenuButtonsLeave(Game&) {}
void LogoLeaves(Game&) {}
void DrawMenuTexts(Game&) {}
void SetupButtonsLeave(Game&) {}
void StoryLinesLeave(Game&) {}
void DrawStoryLines(Game&) {}
}  // namespace vt
