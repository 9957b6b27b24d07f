#include "state/arena_grid.h"

namespace vt {

void RefreshArenaChips(Game& g) {
  if (!g.ArenaSprite) return;
  // Column 20 and row 15 are offered too; the 20 x 15 chip map ignores them.
  for (int c = 0; c < kArenaColumns; ++c) {
    for (int r = 0; r < kArenaRows; ++r)
      g.ArenaSprite->SetChip(c, r, CodeNumber(ArenaCell(g, c, r)));
  }
}

}  // namespace vt
