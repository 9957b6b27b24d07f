// PlayerImageList: one walk sheet per hero, 19 patterns of 30 x 30 in one row:
// 0-3 walking right, 5-8 up, 10-13 left, 15-18 down; 4, 9 and 14 stay empty.
#include <filesystem>
#include <stdexcept>

#include "gen/art_parts.h"

namespace gen::art {

namespace {

constexpr int kMinHeroes = 6;
constexpr int kBodyX = 5;  // grids are 20 wide, centred in the pattern

// One walking frame: the tail behind (side and front views), the legs (the hero's own or
// the shared ones), the body over them, one pixel lower on the striding frames so the
// figure bobs, and the tail in front when seen from the back.
Image HeroFrame(const SourceFile& hero, const SourceFile& legs, const std::string& view, int f) {
  const std::string legName = view + "_" + std::to_string(f);
  const Grid& leg = hero.HasGrid(legName) ? hero.GetGrid(legName) : legs.GetGrid(legName);
  const std::string bodyName = hero.HasGrid(view + "_" + std::to_string(f) + "_body")
                                   ? view + "_" + std::to_string(f) + "_body"
                                   : view;
  const Grid& body = hero.GetGrid(bodyName);
  // Legs end on row 28; the hips sit on top of them.
  const int hipY = 29 - leg.Height();
  if (body.Width() != 20 || leg.Width() != 20) {
    throw std::runtime_error(body.Where() + ": hero grids are 20 pixels wide");
  }
  if (leg.Height() < 2 || leg.Height() > 8) {
    throw std::runtime_error(leg.Where() + ": legs are 2 to 8 rows");
  }
  if (body.Height() > hipY - 1) {
    throw std::runtime_error(body.Where() + ": at most " + std::to_string(hipY - 1) +
                             " rows fit above the legs");
  }
  CheckGridColors(leg, hero.Colors());
  Image img(30, 30);
  const std::string tailName = "tail_" + view;
  const Grid* tail = hero.HasGrid(tailName) ? &hero.GetGrid(tailName) : nullptr;
  if (tail && tail->Width() != 20) throw std::runtime_error(tail->Where() + ": 20 pixels wide");
  // Tails rest on the ground: their last row is row 28.
  if (tail && view != "back") DrawGrid(img, *tail, hero.Colors(), kBodyX, 29 - tail->Height());
  DrawGrid(img, leg, hero.Colors(), kBodyX, hipY);
  const int bob = (f == 1 || f == 3) ? 1 : 0;
  DrawGrid(img, body, hero.Colors(), kBodyX, hipY - body.Height() + bob);
  if (tail && view == "back") DrawGrid(img, *tail, hero.Colors(), kBodyX, 29 - tail->Height());
  // Things held in front of everything (a walking stick), also resting on the ground.
  const std::string overName = "over_" + view;
  if (hero.HasGrid(overName)) {
    const Grid& over = hero.GetGrid(overName);
    if (over.Width() != 20) throw std::runtime_error(over.Where() + ": 20 pixels wide");
    DrawGrid(img, over, hero.Colors(), kBodyX, 29 - over.Height());
  }
  AddOutline(img, hero.Colors().At('K', hero.Name()));
  return img;
}

Image HeroSheet(const SourceFile& hero, const SourceFile& legs) {
  std::vector<Image> frames;
  const Image blank(30, 30);
  for (int f = 0; f < 4; ++f) frames.push_back(HeroFrame(hero, legs, "side", f));
  frames.push_back(blank);
  for (int f = 0; f < 4; ++f) frames.push_back(HeroFrame(hero, legs, "back", f));
  frames.push_back(blank);
  for (int f = 0; f < 4; ++f) frames.push_back(FlipX(HeroFrame(hero, legs, "side", f)));
  frames.push_back(blank);
  for (int f = 0; f < 4; ++f) frames.push_back(HeroFrame(hero, legs, "front", f));
  return Strip(frames);
}

}  // namespace

std::vector<ArtItem> BuildPlayerList(const std::string& art) {
  SourceFile legs = LoadSource(art, "heroes/legs.art");
  std::vector<ArtItem> items;
  for (int i = 0;; ++i) {
    std::string rel = "heroes/hero" + std::to_string(i) + ".art";
    if (!std::filesystem::exists(std::filesystem::path(art) / rel)) break;
    SourceFile hero = LoadSource(art, rel);
    items.push_back({"PlayerImageList " + std::to_string(i), HeroSheet(hero, legs), 30, 30});
  }
  if (static_cast<int>(items.size()) < kMinHeroes) {
    throw std::runtime_error(art + "/heroes: " + std::to_string(items.size()) +
                             " heroes found (hero0.art, hero1.art, ...), at least " +
                             std::to_string(kMinHeroes) + " needed");
  }
  return items;
}

}  // namespace gen::art
