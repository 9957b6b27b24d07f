#pragma once
// Parking: a sprite not in use waits below the screen, at Y kParkedY.
#include "engine/sprite.h"
#include "state/dimensions.h"

namespace vt {

inline void Park(Sprite* s) {
  if (s) s->Y = kParkedY;
}

// Parks the figure (its Sprite) of every record of a pool.
template <class Pool>
void ParkFigures(Pool& pool) {
  for (auto& record : pool) Park(record.Sprite);
}

}  // namespace vt
