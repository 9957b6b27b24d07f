/*
 * Runs the asset check, the world picture count and the graphics overrides against files on disk,
 * named relative to the working directory. AssetsTest starts from a complete set of game files,
 * and a test removes, renames or adds some before calling the code. OverridesTest adds a game
 * whose image list holds items of one known width, so a changed width shows which item took a
 * picture.
 */
#include "data/assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/bmp.h"
#include "support/recording_host.h"
#include "support/shell_fixtures.h"

namespace shell_test {
namespace {

class AssetsTest : public GameFilesTest {
 protected:
  // ASSERT_TRUE needs a void function, and its failure leaves only this helper, not the test that
  // called it.
  static void WriteBitmap(const std::string& name, int w, int h) {
    std::filesystem::create_directories(std::filesystem::path(name).parent_path());
    Surface s(w, h);
    s.Fill(ToRgb565(kWhite));
    ASSERT_TRUE(SaveBitmapFile(name, s));
  }
};

TEST_F(AssetsTest, CheckAssetsNamesEveryMissingFile) {
  struct Case {
    const char* what;
    std::vector<std::string> remove;
    std::vector<std::string> missing;
  };
  // The expected order is the checker's own, neither alphabetical nor the order of removal:
  // removing 25, worlds, 1 must report worlds, 1, 25.
  const Case cases[] = {
      {"all present", {}, {}},
      {"one level", {"13.bmw"}, {"13.bmw"}},
      {"an image list and levels",
       {"25.bmw", "worlds.dxg", "1.bmw"},
       {"worlds.dxg", "1.bmw", "25.bmw"}},
      {"both character files", {"enemy.dat", "players.dat"}, {"players.dat", "enemy.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh directory for each case, so that files removed for one are not missing in the next.
    dir_.reset();
    dir_.emplace();
    WriteGameFiles();
    for (const std::string& name : c.remove) std::filesystem::remove(name);
    std::vector<std::string> missing;
    EXPECT_EQ(CheckAssets(&missing), c.missing.empty());
    EXPECT_EQ(missing, c.missing);
  }
}

TEST_F(AssetsTest, LevelsAreLookedForInTheWorkingDirectoryOnly) {
  std::filesystem::remove("13.bmw");
  WriteBytes("Levels/13.bmw", std::vector<uint8_t>(336, 0));
  EXPECT_FALSE(CheckAssets());

  // The Levels folder may be empty while the bare names are all there.
  std::filesystem::remove("Levels/13.bmw");
  // An empty file is enough: the check is for presence, not content.
  WriteBytes("13.bmw", {});
  EXPECT_TRUE(CheckAssets());
}

TEST_F(AssetsTest, NamesIgnoreCase) {
  std::filesystem::rename("players.dxg", "PLAYERS.DXG");
  std::filesystem::rename("7.bmw", "7.BMW");
  EXPECT_TRUE(CheckAssets());
}

TEST_F(AssetsTest, WorldsCountIsTheHighestPresentNumber) {
  EXPECT_EQ(CountWorldPictures(), 0);
  WriteBytes("Worlds/2.bmp", {1});
  // Number 1 is absent here, so gaps do not end the search.
  EXPECT_EQ(CountWorldPictures(), 2);
  WriteBytes("Worlds/1.BMP", {1});
  WriteBytes("Worlds/4.bmp", {1});
  WriteBytes("Worlds/16.bmp", {1});  // beyond the last one looked for
  EXPECT_EQ(CountWorldPictures(), 4);
  std::filesystem::create_directories("Worlds/15.bmp");  // a folder is no picture
  EXPECT_EQ(CountWorldPictures(), 4);
  EXPECT_EQ(WorldPictureName(15), "Worlds\\15.bmp");
}

class OverridesTest : public AssetsTest {
 protected:
  void SetUp() override {
    AssetsTest::SetUp();
    // Six items 10 wide with a pattern of 5; a width still at 10 means the item was left alone.
    for (int i = 0; i < 6; ++i) g.ImageList.Items().push_back(SolidItem(10, 10, kBlack, 5, 5));
  }
  std::vector<int> Widths() const {
    std::vector<int> w;
    for (int i = 0; i < g.ImageList.Count(); ++i) w.push_back(g.ImageList.Item(i).Picture.Width());
    return w;
  }
  RecordingHost host;
  RecordingAudio audio;
  // Declared last because members are built in declaration order and this one takes both of the
  // others.
  Game g{host, audio};
};

TEST_F(OverridesTest, OnlyTheHighlightedButton) {
  WriteBitmap("Graphics/button2.bmp", 44, 20);
  ApplyGraphicsOverrides(g);
  EXPECT_EQ(Widths(), (std::vector<int>{10, 10, 10, 10, 44, 10}));
  EXPECT_EQ(g.ImageList.Item(4).PatternWidth, 5);  // the pattern size stays
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(OverridesTest, AllFourGoToTheirItems) {
  WriteBitmap("Graphics/MOUSECUR.BMP", 31, 5);
  WriteBitmap("Graphics/logotip.bmp", 33, 5);
  WriteBitmap("Graphics/button1.bmp", 32, 5);
  WriteBitmap("Graphics/button2.bmp", 34, 5);
  ApplyGraphicsOverrides(g);
  // Each width names its file: the cursor goes to item 0, button1 to 1, logotip to 3 and button2
  // to 4, while 2 and 5 have no override.
  EXPECT_EQ(Widths(), (std::vector<int>{31, 32, 10, 33, 34, 10}));
}

TEST_F(OverridesTest, ABrokenPictureIsReportedAndTheOthersStillApply) {
  WriteText("Graphics/logotip.bmp", "not a bitmap");
  WriteBitmap("Graphics/button1.bmp", 32, 5);
  ApplyGraphicsOverrides(g);
  // Item 3 keeps its old picture when the file cannot be read.
  EXPECT_EQ(Widths(), (std::vector<int>{10, 32, 10, 10, 10, 10}));
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("logotip.bmp"), std::string::npos) << host.errors[0];
}

}  // namespace
}  // namespace shell_test
