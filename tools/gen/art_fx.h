#pragma once
// Bomb and flame sheets (ImageList 7 and 8).
#include <string>

#include "gen/art_image.h"

namespace gen::art {

Image BombSheet(const std::string& art);   // 30 x 30 patterns, last = fresh, 0 = bursting
Image FlameSheet(const std::string& art);  // 30 x 30 patterns, flare then die down

}  // namespace gen::art
