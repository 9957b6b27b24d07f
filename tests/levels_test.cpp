/*
 * Checks how an arena comes into being, either generated from random draws or loaded from a level
 * file, and in several tests whether the sprite's chips then show the same codes as the map. The
 * map is a flat run of 336 cells, 21 columns of 16 rows, with cell (c, r) at c * 16 + r; only 20
 * columns by 15 rows are playfield. Level files are found through relative paths, so the current
 * directory decides which ones a test sees.
 */
#include "data/levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "arena/generate.h"
#include "arena/map.h"
#include "engine/files.h"
#include "state/game.h"
#include "support/arena_bytes.h"
#include "support/game_fixture.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class LevelsTest : public vt::testing::GameTest {
 protected:
  // Covers the playfield alone, since column 20 and row 15 have no chips. A failed ASSERT leaves
  // this helper but not the test that called it.
  void ExpectChipsShowMap() {
    for (int c = 0; c < 20; ++c) {
      for (int r = 0; r < 15; ++r) {
        ASSERT_EQ(arena->Chip(c, r), vt::CodeNumber(vt::ArenaCell(g, c, r))) << c << "," << r;
      }
    }
  }

  // Copied once, when the fixture is built: a test that put another sprite into g.ArenaSprite
  // would still be checking the old one.
  vt::Sprite* arena = g.ArenaSprite;
};

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  // The stream is a temporary, so the file is closed before the function returns and can be read
  // at once. Opening it truncates, so a shorter file fully replaces a longer one of the same name.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Works in another directory for one scope, whatever the test's asserts do.
class InDirectory {
 public:
  // The initializer saves the old directory before the body changes it; saved afterwards, it would
  // be the new one.
  explicit InDirectory(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~InDirectory() { fs::current_path(old_); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  fs::path old_;
};

std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i % 3);
  return bytes;
}

TEST_F(LevelsTest, GeneratedArenaFollowsTheDrawsColumnThenRow) {
  for (vt::Mode mode : {vt::Mode::gmCampaign, vt::Mode::gmRandom, vt::Mode::gmArcade}) {
    for (uint64_t seed : {1ull, 77ull, 123456789ull}) {
      g.GameMode = mode;
      // No expected cell holds 9, so a cell the generator forgets to write shows up as a
      // difference.
      g.ArenaMap.fill(vt::Tile{9});
      g.Random.Seed(seed);
      vt::Rng expect;
      expect.Seed(seed);
      vt::GenerateArena(g);

      // The number of attempts is the first draw; taking it after any cell draw would shift the
      // whole sequence.
      const int attempts =
          mode == vt::Mode::gmArcade ? expect.Random(100) + 11 : expect.Random(200) + 7;
      std::array<vt::Tile, vt::kArenaBytes> want{};
      for (int c = 0; c <= 20; c += 2) {
        for (int r = 0; r <= 14; r += 2) want[c * 16 + r] = vt::Tile::tcWall;
      }
      for (int i = 0; i < attempts; ++i) {
        // Column and row are drawn in separate statements to fix their order. An attempt that
        // lands on a wall still uses up both draws: (4, 6) is index 70, a wall, and stays one.
        const int c = expect.Random(20);
        const int r = expect.Random(15);
        if (want[c * 16 + r] != vt::Tile::tcWall) want[c * 16 + r] = vt::Tile::tcBrick;
      }
      EXPECT_EQ(g.ArenaMap, want) << "mode " << vt::CodeNumber(mode) << " seed " << seed;
      // Equal maps alone would not reveal an extra draw made after the last brick; equal generator
      // states do.
      EXPECT_EQ(g.Random.State(), expect.State()) << "no draw more or less";
      ExpectChipsShowMap();
    }
  }
}

TEST_F(LevelsTest, GeneratedArenaShape) {
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    g.GameMode = seed % 2 ? vt::Mode::gmRandom : vt::Mode::gmArcade;
    g.Random.Seed(seed);
    vt::GenerateArena(g);
    ASSERT_EQ(vt::ArenaCell(g, 0, 0), vt::Tile::tcWall);
    ASSERT_EQ(vt::ArenaCell(g, 20, 0), vt::Tile::tcWall);
    // Row 1 is odd, so it gets no wall, and bricks are drawn for columns 0 to 19 only.
    ASSERT_EQ(vt::ArenaCell(g, 20, 1), vt::Tile::tcEmpty);
    int walls = 0;
    for (int c = 0; c <= 20; ++c) {
      ASSERT_EQ(vt::ArenaCell(g, c, 15), vt::Tile::tcEmpty) << "row 15, column " << c;
      for (int r = 0; r <= 15; ++r) {
        const vt::Tile t = vt::ArenaCell(g, c, r);
        walls += t == vt::Tile::tcWall;
        if (t == vt::Tile::tcBrick) {
          ASSERT_TRUE(c < 20 && r < 15) << "brick outside the playfield";
        }
      }
    }
    // Even columns 0 to 20 are 11, even rows 0 to 14 are 8, and 11 * 8 = 88. Bricks never replace
    // a wall, so the count holds for every seed.
    ASSERT_EQ(walls, 88);
  }
}

TEST_F(LevelsTest, RefreshArenaChipsIgnoresColumn20AndRow15) {
  for (int i = 0; i < vt::kArenaBytes; ++i) g.ArenaMap[i] = static_cast<vt::Tile>(i % 3);
  // These two cells lie outside the playfield, so their odd code must neither reach a chip nor add
  // one to the 20 * 15 = 300.
  vt::ArenaCell(g, 20, 0) = vt::Tile{255};
  vt::ArenaCell(g, 0, 15) = vt::Tile{255};
  vt::RefreshArenaChips(g);
  ExpectChipsShowMap();
  EXPECT_EQ(arena->Chips.size(), 300u);
}

TEST_F(LevelsTest, LoadLevelFileBySize) {
  struct Case {
    const char* what;
    int size;  // -1: no file at all
    // Kept apart from loads because a missing file is neither: the call succeeds, yet the map
    // stays as it was.
    bool fails;
    bool loads;
  } cases[] = {
      {"400 bytes load their first 336", 400, false, true},
      {"exactly 336 bytes", 336, false, true},
      {"one byte short", 335, true, false},
      {"empty", 0, true, false},
      {"missing", -1, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir dir;
    if (k.size >= 0) WriteFile("Levels/7.bmw", Pattern(static_cast<size_t>(k.size)));
    g.ArenaMap.fill(vt::Tile::tcBrick);
    // Brings the chips in line with the bricks first, so the check at the end also holds where
    // nothing is loaded.
    vt::RefreshArenaChips(g);
    const auto before = g.ArenaMap;
    EXPECT_EQ(!vt::LoadLevelFile(g, 7), k.fails);
    if (k.loads) {
      const auto want = Pattern(336);
      EXPECT_EQ(vt::ArenaBytes(g), want);
    } else {
      EXPECT_EQ(g.ArenaMap, before);
    }
    ExpectChipsShowMap();
  }
}

TEST_F(LevelsTest, ShortLevelFileErrorNamesTheFileAndCountsInRussian) {
  TempDir dir;
  const struct {
    size_t size;
    // The closing space keeps "байт" from matching inside "байта". 22 takes the form of 2, but 12
    // does not.
    const char* said;
  } cases[] = {{100, "в нём 100 байт "},
               {2, "в нём 2 байта "},
               {1, "в нём 1 байт "},
               {22, "в нём 22 байта "},
               {12, "в нём 12 байт "}};
  for (const auto& c : cases) {
    WriteFile("Levels/12.bmw", Pattern(c.size));
    const vt::Outcome<> loaded = vt::LoadLevelFile(g, 12);
    ASSERT_FALSE(loaded) << "no error";
    const std::string& message = loaded.Failure().message;
    EXPECT_NE(message.find("Levels\\12.bmw"), std::string::npos) << message;
    EXPECT_NE(message.find(c.said), std::string::npos) << message;
  }
}

TEST_F(LevelsTest, LevelFileNamesIgnoreCase) {
  TempDir dir;
  WriteFile("LEVELS/3.BMW", Pattern(336));
  ASSERT_TRUE(vt::LoadLevelFile(g, 3));
  // Byte 1 of the pattern is 1 and belongs to column 0, row 1, which also shows that files are
  // stored column by column.
  EXPECT_EQ(vt::ArenaCell(g, 0, 1), vt::Tile{1});
}

// The shipped campaign: every level loads, has room to start on and bricks to hide the gate,
// and is stored as the editor stores its files (255 outside the playfield).
TEST_F(LevelsTest, AllCampaignLevelsLoadAndArePlayable) {
  InDirectory inData(VERTUSHAN_DATA_DIR);
  for (int n = 1; n <= 25; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    EXPECT_TRUE(vt::FileExists(std::to_string(n) + ".bmw")) << "the asset check looks here";
    const vt::Outcome<std::vector<uint8_t>> bytes =
        vt::ReadWholeFile("Levels\\" + std::to_string(n) + ".bmw");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 336u);
    // A border cell the load failed to write would keep 7 and miss the 255 expected below.
    g.ArenaMap.fill(vt::Tile{7});
    ASSERT_TRUE(vt::LoadLevelFile(g, static_cast<uint8_t>(n)));
    int floor = 0, bricks = 0;
    for (int c = 0; c <= 20; ++c) {
      for (int r = 0; r <= 15; ++r) {
        const vt::Tile t = vt::ArenaCell(g, c, r);
        if (c == 20 || r == 15) {
          EXPECT_EQ(t, vt::Tile{255});
        } else {
          EXPECT_LE(t, vt::Tile::tcWall);
          floor += t == vt::Tile::tcEmpty;
          bricks += t == vt::Tile::tcBrick;
        }
      }
    }
    EXPECT_GE(floor, 60);
    EXPECT_GE(bricks, 20);
  }
}

}  // namespace
