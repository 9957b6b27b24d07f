#pragma once
// A network game's frame as every machine runs it, and as its replay plays it back: what the
// frame's input does to the game before its tick.
#include "replay/format.h"
#include "state/game.h"

namespace vt::replay {

// The keyboard cleared but for Escape, every slot driven by its machine's actions, and the
// players whose machine left taken out of the arena at once (the result screens list them as
// gone). The click, pressed before the tick and released after, is the caller's.
void EnterNetInput(Game& g, const NetInput& in);

}  // namespace vt::replay
