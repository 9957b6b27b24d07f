#pragma once
// Rounding as the game counts: halves go to the even integer (2.5 -> 2, 3.5 -> 4).
// Many resting positions and counts depend on it, so never use std::round here.
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace vt {

inline int32_t Round(double x) {
  return static_cast<int32_t>(std::nearbyint(x));
}

}  // namespace vt
