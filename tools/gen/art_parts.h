#pragma once
// The builders of the six image lists. Each reads its sources below the art folder and
// returns the list's items in order.
#include <string>
#include <vector>

#include "gen/art_image.h"
#include "gen/art_source.h"

namespace gen::art {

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

struct BuiltLists {
  std::vector<ArtItem> images, worlds, players, enemies, prizes, finish;
};
// Contact sheets and arena mock-ups for eyeballing the art (bitmaps in `dir`).
void WritePreviews(const BuiltLists& lists, const std::string& dir);

}  // namespace gen::art
