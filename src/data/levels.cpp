#include "data/levels.h"
namespace vt {
std::string LevelFileName(const std::string& name) { return "Levels\\" + name + ".bmw"; }
void LoadLevelFile(Game&, uint8_t) {}  // TODO
void GenerateArena(Game&) {}           // TODO
void RefreshArenaChips(Game&) {}       // TODO
}  // namespace vt
