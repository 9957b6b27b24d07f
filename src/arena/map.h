#pragma once
// Arena map queries.
#include <cstdint>

#include "state/arena_grid.h"
#include "state/game.h"

namespace vt {

Tile TileAt(const Game& g, int32_t column, int32_t row);
Tile TileAtPixel(const Game& g, double x, double y);
Tile TileOrBombAtPixel(const Game& g, double x, double y);

// Random cell searches give up after this many draws and fall back to FindFirstTile, so an
// arena with few or no cells of the wanted kind cannot hang a level start.
constexpr int kMaxCellDraws = 500;
// The first playfield cell holding `code`, scanning column by column; false when none does.
bool FindFirstTile(const Game& g, Tile code, int& column, int& row);
// While (column, row) does not hold `code`, draws a new cell (column, then row); after
// kMaxCellDraws draws it takes the first such cell instead. False when the playfield has none.
bool SeekTile(Game& g, Tile code, int& column, int& row);

}  // namespace vt
