#pragma once
// Windows bitmap files: read any common kind (through SDL), write 24-bit.
#include <string>

#include "engine/outcome.h"
#include "engine/surface.h"

namespace vt {

// Loads a bitmap file (game file name); fails when it cannot be read or decoded.
Outcome<Surface> LoadBitmapFile(const std::string& gameName);
// Writes a 24-bit bitmap (game file name), replacing safely.
Outcome<> SaveBitmapFile(const std::string& gameName, const Surface& picture);

}  // namespace vt
