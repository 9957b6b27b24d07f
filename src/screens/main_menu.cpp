#include "screens/screens.h"
namespace vt {
void MainMenuStep(Game&) {}  // TODO
}  // namespace vt
