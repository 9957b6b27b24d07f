// EnemyList: one 30 x 30 animation per enemy kind, one cycle for every direction. Each kind
// is a source file whose frames lay its grids out (assets/art/enemies/enemyN.art).
#include <filesystem>
#include <stdexcept>

#include "gen/art_parts.h"

namespace gen::art {

namespace {
constexpr int kMinEnemies = 7;
}  // namespace

std::vector<ArtItem> BuildEnemyList(const std::string& art) {
  std::vector<ArtItem> items;
  for (int i = 0;; ++i) {
    std::string rel = "enemies/enemy" + std::to_string(i) + ".art";
    if (!std::filesystem::exists(std::filesystem::path(art) / rel)) break;
    SourceFile src = LoadSource(art, rel);
    items.push_back({"EnemyList " + std::to_string(i), FrameStrip(src, 30, 30, 4, 8), 30, 30});
  }
  if (static_cast<int>(items.size()) < kMinEnemies) {
    throw std::runtime_error(art + "/enemies: " + std::to_string(items.size()) +
                             " enemy kinds found (enemy0.art, enemy1.art, ...), at least " +
                             std::to_string(kMinEnemies) + " needed");
  }
  return items;
}

}  // namespace gen::art
