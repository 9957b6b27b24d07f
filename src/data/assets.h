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
inline constexpr int kMaxWorldPictures = 15;
// The optional replacement pictures and the ImageList items they replace.
struct GraphicsOverride {
  const char* file;
  int item;
};
inline constexpr GraphicsOverride kGraphicsOverrides[] = {
    {"Graphics\\mousecur.bmp", 0},
    {"Graphics\\logotip.bmp", 3},
    {"Graphics\\button1.bmp", 1},
    {"Graphics\\button2.bmp", 4},
};
uint8_t CountWorldPictures();
void ApplyGraphicsOverrides(Game& g);

}  // namespace vt
