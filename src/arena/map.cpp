#include "arena/map.h"
namespace vt {
uint8_t TileAt(const Game&, int32_t, int32_t) { return 2; }          // TODO
uint8_t TileAtPixel(const Game&, double, double) { return 2; }       // TODO
uint8_t TileOrBombAtPixel(const Game&, double, double) { return 2; } // TODO
}  // namespace vt
