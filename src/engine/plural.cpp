/*
 * Chooses the noun by the last two digits before the last one, so 111 takes `many` while 121 takes
 * `one`.
 */
#include "engine/plural.h"

namespace vt {

std::string CountOf(int64_t n, const std::string& one, const std::string& few,
                    const std::string& many) {
  // Negating as unsigned keeps the lowest int64_t value from overflowing.
  const uint64_t abs = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const uint64_t tens = abs % 100, units = abs % 10;
  const std::string& noun = (tens >= 11 && tens <= 14)   ? many
                            : units == 1                 ? one
                            : (units >= 2 && units <= 4) ? few
                                                         : many;
  return std::to_string(n) + " " + noun;
}

}  // namespace vt
