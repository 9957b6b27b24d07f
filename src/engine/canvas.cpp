#include "engine/canvas.h"
namespace vt {
void Canvas::TextOut(int x, int y, const std::string& s) { log_.push_back({s, x, y, FontColor, Bold}); }  // TODO
uint32_t Canvas::Pixel(int, int) const { return 0; }
}  // namespace vt
