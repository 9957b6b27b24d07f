#pragma once
// A game of computer players alone, a demo, goes on by itself: each story and result screen is
// clicked away after a few seconds, until a person presses a key or a button during the game.
#include "state/demo_pace.h"

namespace vt {

class Game;

// At the start of a frame, before its step: the click a demo gives itself, when it is due.
void DemoGoesOn(Game& g);

}  // namespace vt
