#pragma once
// The four players: keys, walking, laying bombs, taking the prize, reaching the gate.
#include "state/game.h"

namespace vt {

// Whether player p is told to do an action this frame: its driver's bit when the slot is
// driven (Game::DrivenSlots), else its bound key.
bool SlotActionDown(const Game& g, int p, int action);
// One frame of player p (0..3), run for every slot whether present or not.
void UpdatePlayer(Game& g, int p);
// After the four updates: a shielded figure flickers with a random Alpha.
void PlayerFlicker(Game& g);
// A present player with health left: the level goes on while there is one.
bool AnyPlayerStanding(const Game& g);

}  // namespace vt
