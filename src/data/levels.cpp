#include "data/levels.h"

#include <algorithm>
#include <string>
#include <vector>

#include "arena/map.h"
#include "engine/files.h"
#include "engine/plural.h"

namespace vt {

std::string LevelFileName(const std::string& name) {
  return "Levels\\" + name + ".bmw";
}

void RefreshArenaChips(Game& g) {
  if (!g.ArenaSprite) return;
  // Column 20 and row 15 are offered too; the 20 x 15 chip map ignores them.
  for (int c = 0; c < kArenaColumns; ++c) {
    for (int r = 0; r < kArenaRows; ++r) g.ArenaSprite->SetChip(c, r, ArenaCell(g, c, r));
  }
}

bool ReadLevelFile(Game& g, const std::string& name) {
  std::vector<uint8_t> data;
  std::string why;
  if (!ReadWholeFile(name, data, &why)) {
    // A file that opens but is refused (far too large) is as damaged as a short one.
    if (!FileExists(name)) return false;
    throw GameError("Файл уровня " + name + " повреждён: " + why + ".");
  }
  if (data.size() < static_cast<size_t>(kArenaBytes)) {
    // Counted the Russian way: "в нём 2 байта", "в нём 5 байт".
    throw GameError("Файл уровня " + name + " повреждён: в нём " +
                    CountOf(static_cast<int64_t>(data.size()), "байт", "байта", "байт") +
                    " вместо " + std::to_string(kArenaBytes) + ".");
  }
  std::copy_n(data.begin(), kArenaBytes, g.ArenaMap.begin());  // bytes past 336 are not read
  RefreshArenaChips(g);
  return true;
}

void LoadLevelFile(Game& g, uint8_t levelNumber) {
  // A level that cannot be opened is played on the arena as it is.
  ReadLevelFile(g, LevelFileName(std::to_string(levelNumber)));
}

void GenerateArena(Game& g) {
  g.ArenaMap.fill(tcEmpty);
  for (int c = 0; c <= 10; ++c) {
    for (int r = 0; r <= 7; ++r) ArenaCell(g, 2 * c, 2 * r) = tcWall;
  }
  const int attempts =
      g.GameMode == gmArcade ? g.Random.Random(100) + 11 : g.Random.Random(200) + 7;
  for (int i = 0; i < attempts; ++i) {
    const int c = g.Random.Random(20);
    const int r = g.Random.Random(15);
    if (ArenaCell(g, c, r) != tcWall) ArenaCell(g, c, r) = tcBrick;
  }
  RefreshArenaChips(g);
}

}  // namespace vt
