#pragma once
// Computer players: for every present slot the setup screen gave to a computer, the keys it
// holds this frame, written into Game::DrivenSlots / DrivenActions before the screen's step.
// Each sees what a careful person sees (ai/arena_view.h) and keeps its mind in
// Game::Computers, so replays and copies of the play state carry it.
#include "state/game.h"

namespace vt {

// Does nothing, and touches nothing, while every slot is a person.
void DriveComputerPlayers(Game& g);

}  // namespace vt
