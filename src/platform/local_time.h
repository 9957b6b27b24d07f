#pragma once
// The local date and time as a file name part: "YYYY-MM-DD_HH-MM-SS". The game's logic never
// reads the wall clock; names of kept replays come from here.
#include <string>

namespace vt {

std::string LocalTimeStamp();

}  // namespace vt
