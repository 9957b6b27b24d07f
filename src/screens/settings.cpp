#include "screens/screens.h"
namespace vt {
void SettingsStep(Game&) {}  // TODO
void KeyCaptureStep(Game&) {}  // TODO
}  // namespace vt
