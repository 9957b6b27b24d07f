#include "screens/screens.h"
namespace vt {
void SetupStep(Game&) {}  // TODO
void SetupClick(Game&) {}  // TODO
}  // namespace vt
