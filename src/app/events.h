#pragma once
// One way to fail: an error raised inside a frame, a click, a key or the activation handler
// abandons the rest of that event, is shown to the player, and the game goes on.
#include <exception>
#include <string>

#include "state/game.h"

namespace vt {

template <class Fn>
void RunEvent(Game& g, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    g.host.ReportError(e.what());
  }
}

}  // namespace vt
