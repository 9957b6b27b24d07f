/*
 * Gives the enemy, prize and finish lists no items, without reading any file.
 */
#include "gen/art_parts.h"
namespace gen::art {
std::vector<ArtItem> BuildEnemyList(const std::string&) {
  return {};
}
std::vector<ArtItem> BuildPrizeList(const std::string&) {
  return {};
}
std::vector<ArtItem> BuildFinishList(const std::string&) {
  return {};
}
}  // namespace gen::art
