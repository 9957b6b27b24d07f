#include "app/shell.h"
namespace vt {
void FormKeyDown(Game&, int) {}                 // TODO
void DXDrawMouseMove(Game&, int, int) {}        // TODO
void DXDrawMouseDown(Game&, MouseButton) {}     // TODO
void DXDrawMouseUp(Game&, MouseButton) {}       // TODO
std::string TakeScreenshot(Game&) { return {}; }  // TODO
}  // namespace vt
