#include "engine/keyboard.h"
namespace vt {
int VirtualKeyFromScancode(int) { return 0; }  // TODO
}  // namespace vt
