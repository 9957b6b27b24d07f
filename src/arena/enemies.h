#pragma once
#include "state/game.h"

namespace vt {

void SpawnEnemy(Game& g, int e, int column, int row);
// One frame of enemy slot e (0..50).
void UpdateEnemy(Game& g, int e);
// Turns the enemy toward any player in its column or row band (later ones win).
void EnemyFacePlayers(Game& g, int e);
// Faces players, then reverses when the point ahead is blocked.
void EnemyChooseDirection(Game& g, int e);

}  // namespace vt
