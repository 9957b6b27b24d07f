/*
 * Empties the whole store, lays the wall lattice, then scatters bricks, so the walls must stand
 * before the draws test for them.
 */
#include "arena/generate.h"

#include "state/arena_grid.h"

namespace vt {

void GenerateArena(Game& g) {
  g.ArenaMap.fill(Tile::tcEmpty);
  for (int c = 0; c <= 10; ++c) {
    for (int r = 0; r <= 7; ++r) ArenaCell(g, 2 * c, 2 * r) = Tile::tcWall;
  }
  const int attempts =
      g.GameMode == Mode::gmArcade ? g.Random.Random(100) + 11 : g.Random.Random(200) + 7;
  // Draws may repeat a cell, so attempts is only an upper limit.
  for (int i = 0; i < attempts; ++i) {
    const int c = g.Random.Random(kPlayfieldColumns);
    const int r = g.Random.Random(kPlayfieldRows);
    if (ArenaCell(g, c, r) != Tile::tcWall) ArenaCell(g, c, r) = Tile::tcBrick;
  }
  RefreshArenaChips(g);
}

}  // namespace vt
