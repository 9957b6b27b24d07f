#pragma once
// The campaign's levels as the strong computer player plays them beyond the battle's ways:
// when an enemy's touch is a price worth paying to get past it (to an open gate, out of a
// fire, or away from a place where nothing is left to do), and keeping to the refuge it has
// chosen. The battle never reads these.
#include "ai/route.h"
#include "ai/weights.h"
#include "state/game.h"

namespace vt::ai {

// The way from `start` walked as if the enemies could not touch it for `frames` frames: to
// `goal`, or with goal -1 to the nearest refuge. Returns the cell (-1: none within `frames`)
// and fills `past`.
int PastEnemies(const ArenaView& v, const Walker& w, int start, int goal, int frames, Route& past);

// The strongest touch of a living enemy.
int StrongestTouch(const Game& g);

}  // namespace vt::ai
