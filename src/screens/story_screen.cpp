#include <cstddef>

#include "engine/key_codes.h"
#include "engine/rounding.h"
#include "scenery/scenery.h"
#include "screens/screens.h"

namespace vt {

void StoryStep(Game& g) {
  FrameCounterStep(g);
  DecorFall(g);
  SetupButtonsLeave(g);
  DecorAnimateFixed(g);
  for (int k = 0; k < kScrollLines; k++) {
    int32_t& y = g.ScrollLineY[static_cast<size_t>(k)];
    const int32_t rest = 15 * k;
    // The +10 makes the last steps land exactly on the resting place.
    if (rest < y) y = y - Round((y - rest + 10) / 20.0);
  }
  DrawStoryLines(g);
  if (g.Keyboard.IsDown(vk::Escape)) g.ScreenState = Screen::ssMainMenu;
}

}  // namespace vt
