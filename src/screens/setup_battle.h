#pragma once
// The setup screen's part for the battle mode: the arena and the rounds to win, with their
// buttons under the players' panels, and the small picture of the chosen arena.
#include "state/game.h"

namespace vt {

// The battle row lies this far below the mode button.
constexpr int kBattleRowBelowMode = 265;

// A setup frame in the battle mode, after the screen's own steps: the buttons follow the mode
// button, light under the pointer and carry their values; the arena is shown in small; and
// with fewer than two players the screen says so.
void SetupBattle(Game& g, int present);
// A click in the battle mode: the left button steps a choice on, the others back.
void SetupBattleClick(Game& g);
void ParkBattleButtons(Game& g);

}  // namespace vt
