#include "arena/enemies.h"
namespace vt {
void SpawnEnemy(Game&, int, int, int) {}  // TODO
}  // namespace vt
