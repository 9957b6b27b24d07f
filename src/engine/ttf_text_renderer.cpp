#include "engine/canvas.h"
namespace vt {
std::unique_ptr<TextRenderer> CreateTtfTextRenderer() { return nullptr; }  // TODO
}  // namespace vt
