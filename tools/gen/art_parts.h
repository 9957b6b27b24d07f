#pragma once
// The builders of the six image lists. Each reads its sources below the art folder and
// returns the list's items in order.
#include <cstdint>
#include <string>
#include <vector>

#include "gen/art_image.h"
#include "gen/art_source.h"

namespace gen::art {

constexpr int kT = 30;  // the side of a tile, figure or item pattern

// A source file's palette as a colour lookup: c('K') is the colour named K there.
struct Colors {
  const SourceFile& src;
  uint32_t operator()(char c) const { return src.Colors().At(c, src.Name()); }
};

struct ArtItem {
  std::string what;  // for messages: "ImageList 7 (bomb)"
  Image sheet;
  int patternW = 0;
  int patternH = 0;
};

// Loads "<art>/<rel>".
SourceFile LoadSource(const std::string& art, const std::string& rel);

std::vector<ArtItem> BuildImageList(const std::string& art);
std::vector<ArtItem> BuildWorldList(const std::string& art);
std::vector<ArtItem> BuildPlayerList(const std::string& art);
std::vector<ArtItem> BuildEnemyList(const std::string& art);
std::vector<ArtItem> BuildPrizeList(const std::string& art);
std::vector<ArtItem> BuildFinishList(const std::string& art);
// The battle's pick-ups (battle.dxg): bomb, reach, speed, health, shield.
std::vector<ArtItem> BuildBattleList(const std::string& art);

struct BuiltLists {
  std::vector<ArtItem> images, worlds, players, enemies, prizes, finish, battle;
};
// Contact sheets and arena mock-ups for eyeballing the art (bitmaps in `dir`).
void WritePreviews(const BuiltLists& lists, const std::string& dir);

}  // namespace gen::art
