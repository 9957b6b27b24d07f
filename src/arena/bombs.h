#pragma once
// Bombs and the flames of their bursts.
#include "state/game.h"

namespace vt {

constexpr int kBombFuse = 75;
constexpr int kFlameLife = 40;

// Lays a bomb of player p on tile (c, r); false when all bomb slots are ticking.
bool LayBomb(Game& g, int p, int column, int row);
void UpdateBombs(Game& g);
void UpdateFlames(Game& g);
// A burst centred on the tile nearest to arena point (x, y).
void Explode(Game& g, int x, int y, int owner);
void PlaceFlame(Game& g, int column, int row, int owner);
// Flame arm length: round(LevelNumber / 2) + 1 tiles.
int FlameReach(const Game& g);

}  // namespace vt
