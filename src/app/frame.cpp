#include "app/shell.h"
namespace vt {
void DXTimerTimer(Game&, uint64_t) {}  // TODO
void SplashStep(Game&) {}              // TODO
}  // namespace vt
