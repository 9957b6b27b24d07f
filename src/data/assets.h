#pragma once
// The asset check, the world pictures and the optional replacement pictures.
#include <string>
#include <vector>

#include "state/game.h"

namespace vt {

// True when every file of the start-up check exists; the names of missing files are added
// to `missing` (the check itself stops at the first failure of each group, the list does not).
bool CheckAssets(std::vector<std::string>* missing = nullptr);
std::string WorldPictureName(int n);  // "Worlds\" + n + ".bmp"
uint8_t CountWorldPictures();
void ApplyGraphicsOverrides(Game& g);

}  // namespace vt
