#pragma once
// The settings screen's pad buttons: one under each player's column while a pad is plugged
// in; a click gives that player the next free pad (its d-pad or left stick and A). They are
// drawn by the screen, not sprites: where they stand follows from the key buttons and the
// input, so they add nothing to the state play depends on.
#include "state/game.h"

namespace vt {

struct PadButtonPlace {
  bool shown = false;
  int x = 0, y = 0;  // top left; 100 x 20, as a key button
};

// Player p's pad button this frame: under his bomb button, while any pad is plugged in.
PadButtonPlace PadButtonOf(const Game& g, int player);
// The buttons, lit under the pointer when `hover`, and their texts.
void DrawPadButtons(Game& g, bool hover);
// A press on a pad button; false when the pointer is on none.
bool PadButtonClick(Game& g);
// Player p's five actions go to the lowest-numbered plugged-in pad after the one the player
// has now that no other player's binding uses; nothing changes when there is none.
void GiveNextFreePad(Game& g, int player);

}  // namespace vt
