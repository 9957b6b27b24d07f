#include "screens/screens.h"
namespace vt {
void LevelResultStep(Game&) {}  // TODO
}  // namespace vt
