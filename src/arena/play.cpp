#include "arena/play.h"
namespace vt {
void PlayFrame(Game&) {}  // the play frame comes with its own piece of work
}  // namespace vt
