#pragma once
// Where a game of computer players alone stands in going on by itself (app/demo.h). Machine
// side, out of the play state: it only decides when such a game clicks itself on.
#include <cstdint>

#include "state/codes.h"

namespace vt {

struct DemoPace {
  // About three seconds of frames on each story and result screen.
  static constexpr int32_t kWaitFrames = 100;

  Screen screen = Screen::ssSplash;  // the screen being waited on
  int32_t frames = 0;                // frames it has been up
  bool personActed = false;          // a key or a button since the game started
  bool pressed = false;              // a button went down since the last frame
};

}  // namespace vt
