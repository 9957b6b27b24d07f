#pragma once
// The four players: keys, walking, laying bombs, taking the prize, reaching the gate.
#include "state/game.h"

namespace vt {

// One frame of player p (0..3), run for every slot whether present or not.
void UpdatePlayer(Game& g, int p);
// After the four updates: a shielded figure flickers with a random Alpha.
void PlayerFlicker(Game& g);
// A present player with health left: the level goes on while there is one.
bool AnyPlayerStanding(const Game& g);

}  // namespace vt
