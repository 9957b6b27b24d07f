#include "screens/screens.h"
namespace vt {
void AboutStep(Game&) {}  // TODO
}  // namespace vt
