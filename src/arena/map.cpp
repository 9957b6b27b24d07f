#include "arena/map.h"

#include "engine/hit_test.h"
#include "engine/rounding.h"

namespace vt {
namespace {

// A ticking bomb's figure sits 20 pixels right of its tile (it is placed in screen X), and the
// probe compares it as it is with arena coordinates.
bool BombCovers(const Game& g, double x, double y) {
  const double px[3] = {x + TileSize, x, x + TileSize / 2};
  const double py[3] = {y + TileSize, y, y + TileSize / 2};
  for (const BombSlotRecord& b : g.BombSlot) {
    if (b.Fuse <= 0 || !b.Sprite) continue;
    const double left = b.Sprite->X, top = b.Sprite->Y;
    for (int i = 0; i < 3; ++i) {
      if (PointInRect(px[i], py[i], left, top, TileSize, TileSize)) return true;
    }
  }
  return false;
}

}  // namespace

Tile TileAt(const Game& g, int32_t column, int32_t row) {
  if (column < 0 || row < 0 || column >= kPlayfieldColumns || row >= kPlayfieldRows)
    return Tile::tcWall;
  return ArenaCell(g, column, row);
}

// Column 20 and row 15 are reachable here (x from 585, y above 435): they hold what the level
// file or the generator put there.
Tile TileAtPixel(const Game& g, double x, double y) {
  if (x < -15 || y < -15 || x > 590 || y > 440) return Tile::tcWall;
  return ArenaCell(g, TileOf(x), TileOf(y));
}

Tile TileOrBombAtPixel(const Game& g, double x, double y) {
  const bool bomb = BombCovers(g, x, y);
  Tile tile = Tile::tcWall;
  if (!(x < -15 || y < -15 || x > 585 || y > 435)) tile = ArenaCell(g, TileOf(x), TileOf(y));
  return bomb ? Tile::tcWall : tile;
}

bool SeekTile(Game& g, Tile code, int& column, int& row) {
  for (int draws = 0; TileAt(g, column, row) != code; ++draws) {
    if (draws == kMaxCellDraws) return FindFirstTile(g, code, column, row);
    column = g.Random.Random(kPlayfieldColumns);
    row = g.Random.Random(kPlayfieldRows);
  }
  return true;
}

bool FindFirstTile(const Game& g, Tile code, int& column, int& row) {
  for (int c = 0; c < kPlayfieldColumns; ++c) {
    for (int r = 0; r < kPlayfieldRows; ++r) {
      if (ArenaCell(g, c, r) == code) {
        column = c;
        row = r;
        return true;
      }
    }
  }
  return false;
}

}  // namespace vt
