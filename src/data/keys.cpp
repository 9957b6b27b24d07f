#include "data/keys.h"
namespace vt {
void LoadKeyBindings(Game&) {}        // TODO
void SaveKeyBindings(const Game&) {}  // TODO
}  // namespace vt
