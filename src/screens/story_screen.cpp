#include "screens/screens.h"
namespace vt {
void StoryStep(Game&) {}  // TODO
}  // namespace vt
