#include "app/shell.h"
namespace vt {
void FormCreate(Game&) {}    // TODO
void FormActivate(Game&) {}  // TODO
void Randomize(Game& g) { g.Random.Seed(g.host.ClockMs()); }
}  // namespace vt
