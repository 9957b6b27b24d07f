#pragma once
// Windows bitmap files: read any common kind (through SDL), write 24-bit.
#include <string>

#include "engine/surface.h"

namespace vt {

// Loads a bitmap file (game file name); throws GameError when it cannot be read or decoded.
Surface LoadBitmapFile(const std::string& gameName);
// Writes a 24-bit bitmap (game file name), replacing safely; throws GameError on failure.
void SaveBitmapFile(const std::string& gameName, const Surface& picture);

}  // namespace vt
