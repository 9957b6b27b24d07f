/*
 * Reads the clock once and formats it as local time.
 */
#include "platform/local_time.h"

#include <ctime>

namespace vt {

std::string LocalTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  // Zero means the text, normally 19 characters plus terminator, did not fit and buf is
  // unspecified.
  if (std::strftime(buf, sizeof buf, "%Y-%m-%d_%H-%M-%S", &local) == 0)
    return "0000-00-00_00-00-00";
  return buf;
}

}  // namespace vt
