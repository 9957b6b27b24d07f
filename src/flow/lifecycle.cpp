#include "flow/lifecycle.h"
namespace vt {
void NewGame(Game&) {}         // TODO
void StartLevel(Game&) {}      // TODO
void EndLevel(Game&) {}        // TODO
void MouseDownBranch(Game&) {} // TODO
}  // namespace vt
