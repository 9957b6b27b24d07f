#pragma once
#include "app/game.h"

namespace vt {

// The level editor (state 1). Not built yet: until then state 1 runs no step.
void EditorStep(Game& g);

}  // namespace vt
