#pragma once
// Arena map queries.
#include <cstdint>

#include "app/game.h"

namespace vt {

inline uint8_t& ArenaCell(Game& g, int column, int row) { return g.ArenaMap[column * 16 + row]; }
uint8_t TileAt(const Game& g, int32_t column, int32_t row);
uint8_t TileAtPixel(const Game& g, double x, double y);
uint8_t TileOrBombAtPixel(const Game& g, double x, double y);

}  // namespace vt
