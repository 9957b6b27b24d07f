#include "data/assets.h"

#include <exception>

#include "engine/files.h"

namespace vt {

namespace {

// Tests one group; the check fails at the group's first missing file, but every missing
// name is still collected so the player learns them all at once.
bool CheckGroup(const std::vector<std::string>& names, std::vector<std::string>* missing) {
  bool ok = true;
  for (const std::string& name : names) {
    if (FileExists(name)) continue;
    ok = false;
    if (missing) missing->push_back(name);
  }
  return ok;
}

}  // namespace

bool CheckAssets(std::vector<std::string>* missing) {
  bool ok = true;
  ok &= CheckGroup(
      {"players.dxg", "enemy.dxg", "imagelist.dxg", "priziks.dxg", "worlds.dxg", "finish.dxg"},
      missing);
  ok &= CheckGroup({"players.dat", "enemy.dat"}, missing);
  // The bare level names in the working directory are only tested, never read: the levels
  // themselves come from the Levels folder.
  std::vector<std::string> levels;
  for (int n = 1; n <= 25; ++n) levels.push_back(std::to_string(n) + ".bmw");
  ok &= CheckGroup(levels, missing);
  return ok;
}

std::string WorldPictureName(int n) {
  return "Worlds\\" + std::to_string(n) + ".bmp";
}

uint8_t CountWorldPictures() {
  uint8_t count = 0;
  for (int n = 1; n <= kMaxWorldPictures; ++n) {
    if (FileExists(WorldPictureName(n))) count = static_cast<uint8_t>(n);
  }
  return count;
}

void ApplyGraphicsOverrides(Game& g) {
  for (const GraphicsOverride& o : kGraphicsOverrides) {
    if (!FileExists(o.file)) continue;
    // A broken picture is reported and the item keeps its own; the other pictures still
    // get their chance.
    const Outcome<> replaced = g.ImageList.ReplacePicture(o.item, o.file);
    if (!replaced) g.host.ReportError(replaced.Failure().message);
  }
}

}  // namespace vt
