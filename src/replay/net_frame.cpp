/*
 * Puts one network frame's input into the game before its tick.
 */
#include "replay/net_frame.h"

#include "engine/key_codes.h"
#include "state/parking.h"

namespace vt::replay {

void EnterNetInput(Game& g, const NetInput& in) {
  g.Keyboard.Clear();
  if (in.escape) g.Keyboard.Set(vk::Escape, true);
  g.DrivenSlots = (1 << kPlayerSlots) - 1;  // every slot, by its machine's actions
  g.DrivenActions = in.actions;
  for (int p = 0; p < kPlayerSlots; ++p) {
    if (!((in.goneSlots >> p) & 1)) continue;
    PlayerSlotRecord& slot = g.PlayerSlot[static_cast<size_t>(p)];
    slot.Present = 0;
    if (slot.Sprite) slot.Sprite->Y = kParkedY;
    // Bits are only added here: a slot once marked gone stays so, even if a later frame's
    // goneSlots leaves it out.
    g.Network.goneSlots |= static_cast<uint8_t>(1 << p);
  }
}

}  // namespace vt::replay
