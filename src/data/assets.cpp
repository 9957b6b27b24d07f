#include "data/assets.h"
namespace vt {
bool CheckAssets(std::vector<std::string>*) { return true; }  // TODO
std::string WorldPictureName(int n) { return "Worlds\\" + std::to_string(n) + ".bmp"; }
uint8_t CountWorldPictures() { return 0; }  // TODO
void ApplyGraphicsOverrides(Game&) {}       // TODO
}  // namespace vt
