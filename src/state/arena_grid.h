#pragma once
// The stored arena: ArenaMap cell access and the ArenaSprite's chips, which show it.
#include <cstdint>

#include "engine/rounding.h"
#include "state/game.h"

namespace vt {

// Cell (column, row) of ArenaMap, stored column by column.
inline Tile& ArenaCell(GameState& g, int column, int row) {
  return g.ArenaMap[column * kArenaRows + row];
}
inline Tile ArenaCell(const GameState& g, int column, int row) {
  return g.ArenaMap[column * kArenaRows + row];
}

// The tile (column or row) whose cell holds arena coordinate v, halves to even.
inline int32_t TileOf(double v) {
  return Round(v / TileSize);
}

// Copies ArenaMap into the ArenaSprite's chips (nothing without the sprite).
void RefreshArenaChips(Game& g);

}  // namespace vt
