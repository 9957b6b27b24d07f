#pragma once
#include "app/game.h"

namespace vt {

void SpawnEnemy(Game& g, int e, int column, int row);

}  // namespace vt
