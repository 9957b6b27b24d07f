// The art sources' reader (the content generator's, compiled in here) and the contract the
// generated image lists keep with the game: item counts, pattern sizes, empty slots.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/files.h"
#include "engine/picture_list.h"
#include "support/generated_lists.h"
// The generator is its own program; its reader is small enough to build into the tests.
#include "gen/art_source.cpp"

namespace {

using gen::art::SourceFile;

// Turns a parse into its error text. An accepted source gives "", in which no expected message can
// be found, so a malformed source that parses fails its case. An exception of another type is not
// caught here and fails the test by itself.
std::string ErrorOf(const std::string& text) {
  try {
    SourceFile::Parse(text, "x.art");
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(ArtSources, ReadsPaletteGridsMirrorsAndFrames) {
  SourceFile f = SourceFile::Parse(
      "# a comment\n"
      "palette\n"
      "  K 102030  outline\n"
      "  r FF8000\n"
      "\n"
      "outline K\n"
      "grid half mirror\n"
      "  .Kr\n"
      "  rr.\n"
      "\n"
      "grid dot\n"
      "r\n"
      "frame half@2,3 dot! dot@-1,0\n",
      "x.art");
  const gen::art::Grid& half = f.GetGrid("half");
  // "mirror" appends each row reversed: the three cells ".Kr" gain "rK." and become ".KrrK.", so
  // the middle cell is doubled and the width is 6, not 5.
  ASSERT_EQ(half.Width(), 6);
  EXPECT_EQ(half.rows[0], ".KrrK.");
  EXPECT_EQ(half.rows[1], "rr..rr");
  // RRGGBB in the source, $00BBGGRR in the game.
  EXPECT_EQ(f.Colors().colors.at('K'), 0x00302010u);
  // FF8000 has red FF, green 80 and blue 00; with red moved to the lowest byte it reads 000080FF.
  EXPECT_EQ(f.Colors().colors.at('r'), 0x000080FFu);
  EXPECT_EQ(f.OutlineChar(), 'K');
  ASSERT_EQ(f.Frames().size(), 1u);
  const auto& layers = f.Frames()[0].layers;
  // Fatal, because the checks below index three layers. They cover the forms a layer may take:
  // placed, flipped with "!" and no position, and placed at a negative offset.
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[0].grid, "half");
  EXPECT_EQ(layers[0].x, 2);
  EXPECT_EQ(layers[0].y, 3);
  EXPECT_TRUE(layers[1].flip);
  EXPECT_EQ(layers[2].x, -1);
}

TEST(ArtSources, MalformedSourcesAreRefusedWithFileAndLine) {
  struct Case {
    const char* what;
    const char* text;
    const char* message;  // part of the expected message
  };
  const Case cases[] = {
      {"ragged row", "palette\n r 112233\ngrid g\nrr\nr\n", "x.art:5: grid 'g': row 2 is 1"},
      {"unknown colour", "palette\n r 112233\ngrid g\nrq\n", "x.art:4: grid 'g' row 1: colour 'q'"},
      {"bad colour", "palette\n r 11223\n", "x.art:2: \"11223\" is not a colour"},
      {"dot as colour", "palette\n . 112233\n", "'.' cannot be a colour"},
      {"colour twice", "palette\n r 112233\n r 445566\n", "x.art:3: colour 'r' is defined twice"},
      {"grid twice", "grid g\nr\n\ngrid g\nr\n", "x.art:4: grid 'g' is defined twice"},
      {"empty grid", "grid g\n\n", "x.art:1: grid 'g' has no rows"},
      {"palette late", "grid g\nr\n\npalette\n", "the palette must come before the grids"},
      {"stray text", "hello\n", "x.art:1: expected 'palette' or 'grid NAME'"},
      {"grid option", "grid g flip\nr\n", "expected 'grid NAME' or 'grid NAME mirror'"},
      {"space in row", "grid g\nr r\n", "a row cannot hold spaces"},
      {"frame of nothing", "grid g\nr\n\nframe h@1,1\n", "frame names grid 'h'"},
      {"frame position", "grid g\nr\n\nframe g@1\n", "a layer is written name@x,y"},
      {"outline colour", "palette\n r 112233\noutline K\n", "outline colour 'K' is not in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error = ErrorOf(c.text);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// A source with no palette parses whatever its letters are; they are checked only against the
// palette it is drawn with. Here 'p' is found in the hero's palette and 'q' is not, and the error
// still names the grid's own file and line, legs.art:2.
TEST(ArtSources, TemplatesWithoutPaletteAreCheckedWhenUsed) {
  SourceFile legs = SourceFile::Parse("grid walk\npq\n", "legs.art");
  SourceFile hero = SourceFile::Parse("palette\n p 111111\n", "hero.art");
  try {
    gen::art::CheckGridColors(legs.GetGrid("walk"), hero.Colors());
    FAIL() << "a colour missing from the palette was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("legs.art:2: grid 'walk' row 1: colour 'q'"),
              std::string::npos)
        << e.what();
  }
}

// True when the pattern has no visible pixel. The key colour is first reduced to 16 bits, the form
// the picture's pixels are held in, or the two could not be compared.
bool PatternEmpty(const vt::PictureItem& item, int p) {
  int ox = 0, oy = 0;
  item.PatternOrigin(p, ox, oy);
  const vt::Pixel16 key = vt::ToRgb565(item.TransparentColor);
  for (int y = 0; y < item.PatternH(); ++y) {
    for (int x = 0; x < item.PatternW(); ++x) {
      if (item.Picture.Get(ox + x, oy + y) != key) return false;
    }
  }
  return true;
}

TEST(ArtLists, GeneratedListsHoldWhatTheGameDraws) {
  struct Expect {
    const char* file;
    int minItems;
    int item;  // -1: every item
    int w, h, minPatterns, maxPatterns;
  };
  // Pattern bounds are inclusive, so equal ones fix the count, as with the 19 of players.dxg; the
  // item count is only a minimum.
  const Expect cases[] = {
      {"imagelist.dxg", 9, 0, 30, 30, 1, 3},   {"imagelist.dxg", 9, 1, 100, 20, 1, 1},
      {"imagelist.dxg", 9, 3, 250, 100, 1, 1}, {"imagelist.dxg", 9, 4, 100, 20, 1, 1},
      {"imagelist.dxg", 9, 5, 12, 12, 7, 7},   {"imagelist.dxg", 9, 7, 30, 30, 6, 10},
      {"imagelist.dxg", 9, 8, 30, 30, 6, 10},  {"worlds.dxg", 5, -1, 30, 30, 3, 16},
      {"players.dxg", 6, -1, 30, 30, 19, 19},  {"enemy.dxg", 7, -1, 30, 30, 4, 8},
      {"priziks.dxg", 3, -1, 30, 30, 4, 8},    {"finish.dxg", 6, -1, 30, 30, 4, 8},
  };
  for (const Expect& e : cases) {
    SCOPED_TRACE(std::string(e.file) + " item " + std::to_string(e.item));
    std::vector<vt::PictureItem> items = vt::testing::LoadGeneratedList(e.file);
    // Without this stop, a list too short to hold the wanted item would skip every pass of the
    // loop and succeed unchecked.
    ASSERT_GE(static_cast<int>(items.size()), e.minItems);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      if (e.item >= 0 && i != e.item) continue;
      const vt::PictureItem& it = items[static_cast<size_t>(i)];
      EXPECT_EQ(it.PatternW(), e.w) << "item " << i;
      EXPECT_EQ(it.PatternH(), e.h) << "item " << i;
      EXPECT_GE(it.PatternCount(), e.minPatterns) << "item " << i;
      EXPECT_LE(it.PatternCount(), e.maxPatterns) << "item " << i;
      EXPECT_TRUE(it.Transparent);
      for (int p = 0; p < it.PatternCount(); ++p) {
        // The 19 hero patterns run in fives whose last is blank: 4, 9 and 14, then 15 to 18 with
        // no blank after them. The comparison works both ways: these slots must be empty, and
        // every other pattern checked must show something.
        bool slot = std::string(e.file) == "players.dxg" && (p == 4 || p == 9 || p == 14);
        EXPECT_EQ(PatternEmpty(it, p), slot) << "item " << i << " pattern " << p;
      }
    }
  }
}

TEST(ArtLists, PointerTipIsTheTopLeftPixel) {
  std::vector<vt::PictureItem> items = vt::testing::LoadGeneratedList("imagelist.dxg");
  ASSERT_GE(items.size(), 1u);
  // A transparent corner would put the visible tip away from the picture's origin.
  EXPECT_NE(items[0].Picture.Get(0, 0), vt::ToRgb565(items[0].TransparentColor));
}

}  // namespace
