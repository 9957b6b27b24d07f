#pragma once
// The settings screen's pad buttons: one under each player's column while a pad is plugged
// in; a click gives that player the next free pad (its d-pad or left stick and A).
#include "state/game.h"

namespace vt {

// Follows the columns as they slide; parked while no pad is plugged in. `hover` lights the
// button under the pointer.
void PadButtonsStep(Game& g, bool hover);
void DrawPadButtonTexts(Game& g);
// A press on a pad button; false when the pointer is on none.
bool PadButtonClick(Game& g);
// Player p's five actions go to the lowest-numbered plugged-in pad after the one the player
// has now that no other player's binding uses; nothing changes when there is none.
void GiveNextFreePad(Game& g, int player);

}  // namespace vt
