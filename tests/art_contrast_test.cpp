// The contrast measure of the content generator (compiled in here), on small fixtures and on
// the generated lists: every hero stands out on every floor, bricks, walls and floors differ,
// and assets/art/contrast.md says what the pictures really are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/files.h"
#include "engine/picture_list.h"
#include "support/generated_lists.h"
// The generator is its own program; the measure is small enough to build into the tests.
#include "gen/art_contrast.cpp"

namespace {

using gen::art::ContrastRatio;
using gen::art::Luminance;
using gen::art::MeasureContrast;

constexpr uint32_t kKey = 0x00FF00FF;

TEST(ArtContrast, RatioFollowsTheWcagFormula) {
  const struct {
    uint32_t a, b;  // $00BBGGRR
    double ratio;
  } cases[] = {
      {0x00000000, 0x00FFFFFF, 21.0},  // black on white, the largest
      {0x00FFFFFF, 0x00000000, 21.0},  // order does not matter
      {0x00808080, 0x00808080, 1.0},  {0x00777777, 0x00FFFFFF, 4.48},
      {0x000000FF, 0x00000000, 5.25},  // pure red: luminance 0.2126
      {0x0000FF00, 0x00000000, 15.3},  // pure green: 0.7152
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(ContrastRatio(Luminance(c.a), Luminance(c.b)), c.ratio, 0.01)
        << std::hex << c.a << " on " << c.b;
  }
}

// A one-world sheet (floor, brick, wall, each one flat colour) and a one-hero figure: a
// 10 x 10 square of `body` ringed by `outline`, on the transparent colour.
vt::PictureItem Tiles(uint32_t floor, uint32_t brick, uint32_t wall) {
  vt::PictureItem item;
  item.Picture.Resize(90, 30);
  item.PatternWidth = item.PatternHeight = 30;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 90; ++x)
      item.Picture.Set(x, y, vt::ToRgb565(x < 30 ? floor : x < 60 ? brick : wall));
  }
  return item;
}

vt::PictureItem Hero(uint32_t outline, uint32_t body) {
  vt::PictureItem item;
  item.Picture.Resize(30, 30);
  item.TransparentColor = kKey;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      const bool in = x >= 10 && x < 20 && y >= 10 && y < 20;
      const bool rim = in && (x == 10 || x == 19 || y == 10 || y == 19);
      item.Picture.Set(x, y, vt::ToRgb565(!in ? kKey : rim ? outline : body));
    }
  }
  return item;
}

TEST(ArtContrast, NamesEveryPairBelowThreeToOne) {
  const uint32_t black = 0x00000000, white = 0x00FFFFFF, grey = 0x00606060, dark = 0x00202020;
  const struct {
    const char* what;
    uint32_t floor, brick, wall, outline, body;
    std::vector<std::string> failures;
  } cases[] = {
      {"all clear", grey, white, black, black, white, {}},
      {"brick like the floor", grey, 0x00686868, black, black, white, {"w brick on floor"}},
      {"wall like the floor", grey, white, 0x00585858, black, white, {"w wall on floor"}},
      {"hero's body lost on the floor",
       grey,
       white,
       black,
       black,
       0x00707070,
       {"hero0.art body on w"}},
      {"no dark outline", grey, white, black, grey, white, {"hero0.art outline on w"}},
      {"dark floor hides the outline",
       dark,
       white,
       black,
       black,
       white,
       {"w wall on floor", "hero0.art outline on w"}},
  };
  for (const auto& c : cases) {
    const gen::art::ContrastReport r =
        MeasureContrast({Tiles(c.floor, c.brick, c.wall)}, {"w"}, {Hero(c.outline, c.body)});
    ASSERT_EQ(r.failures.size(), c.failures.size()) << c.what << "\n" << r.table;
    for (size_t i = 0; i < c.failures.size(); ++i) {
      EXPECT_EQ(r.failures[i].rfind(c.failures[i] + ": ", 0), 0u)
          << c.what << ": " << r.failures[i];
    }
  }
}

TEST(ArtContrast, GeneratedHeroesAndTilesStandApartAndTheTableIsTrue) {
  const gen::art::ContrastReport r =
      MeasureContrast(vt::testing::LoadGeneratedList("worlds.dxg"),
                      {"village", "prison", "slaughterhouse", "strange place", "antiworld"},
                      vt::testing::LoadGeneratedList("players.dxg"));
  EXPECT_TRUE(r.failures.empty()) << r.failures.front();
  const std::filesystem::path file =
      std::filesystem::path(VERTUSHAN_SOURCE_DIR) / "assets" / "art" / "contrast.md";
  std::ifstream in(file, std::ios::binary);
  std::stringstream committed;
  committed << in.rdbuf();
  EXPECT_EQ(committed.str(), r.table)
      << file << " is out of date; refresh it with: vertushan-gen --contrast assets > " << file;
}

}  // namespace
