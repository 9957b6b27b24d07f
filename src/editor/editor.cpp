#include "editor/editor.h"
namespace vt {
void EditorStep(Game&) {}  // the editor comes with its own piece of work
}  // namespace vt
