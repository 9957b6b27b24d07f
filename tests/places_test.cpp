// The player's own folder: which folder is his, what is written there and what is read from
// there before the data folder.
#include "data/places.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/shell.h"
#include "data/keys.h"
#include "data/levels.h"
#include "editor/editor.h"
#include "replay/data_files.h"
#include "replay/keeper.h"
#include "state/arena_grid.h"
#include "support/recording_host.h"
#include "support/shell_fixtures.h"

namespace shell_test {
namespace {

namespace fs = std::filesystem;

// An absolute first value wins and gets the game's folder appended. Otherwise the home folder
// does, with .local/share in between, and with neither one the answer is an empty path.
TEST(PlayerFolder, FollowsTheDesktopsRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* want;
  } cases[] = {
      {"/x/data", "/home/p", "/x/data/vertushan"},
      {"relative/data", "/home/p", "/home/p/.local/share/vertushan"},  // invalid: ignored
      {"", "/home/p", "/home/p/.local/share/vertushan"},
      {nullptr, "/home/p", "/home/p/.local/share/vertushan"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    // A null pointer is printed as (unset), so a failure tells it from an empty string.
    EXPECT_EQ(PlayerFolderFor(c.xdg, c.home), fs::path(c.want))
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

TEST_F(TempDirTest, DataFolderIsThePlayersOnlyWhenWritableAndNotInstalled) {
  const fs::path here = fs::current_path();
  EXPECT_TRUE(DataFolderIsWritable(here, false));
  EXPECT_FALSE(DataFolderIsWritable(here, true));  // root may write there; it stays as shipped
  fs::create_directory("shipped");
  chmod("shipped", 0555);  // read-only, for root too
  EXPECT_FALSE(DataFolderIsWritable(here / "shipped", false));
  EXPECT_FALSE(DataFolderIsWritable(here / "missing", false));
  // The checks above are EXPECTs, so even a failed one gets here and the folder does not stay
  // read-only.
  chmod("shipped", 0755);
}

TEST_F(TempDirTest, PlayerFolderIsMadeWithItsParentsOrTheReasonIsGiven) {
  EXPECT_TRUE(MakePlayerFolder(fs::current_path() / "home/.local/share/vertushan"));
  EXPECT_TRUE(fs::is_directory("home/.local/share/vertushan"));
  // A folder that is already there counts as success, so a caller need not look first.
  EXPECT_TRUE(MakePlayerFolder(fs::current_path() / "home/.local/share/vertushan"));

  // A plain file in the middle of the path stops the making whatever the user's rights, so this
  // fails for root as well.
  WriteText("blocked", "a file where a folder should be");
  const Outcome<> made = MakePlayerFolder(fs::current_path() / "blocked" / "vertushan");
  ASSERT_FALSE(made);
  EXPECT_EQ(made.Failure().message, "часть пути не является папкой");
}

// The data folder (the working directory) holds the shipped files; the player's folder, not
// made yet, lies elsewhere.
class PlayerFilesTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    data = fs::current_path();
    // Lies under the data folder, so a listing of that folder has to leave its contents out.
    player = data / "home" / "vertushan";
    WriteBytes("Levels/3.bmw", Level(1));
    WriteBytes("Levels/4.bmw", Level(2));
    WriteBytes("keys.dat", std::vector<uint8_t>(80, 7));
    // An optional, because the path is known only here and the redirection has to end in TearDown.
    folder.emplace(player.string());
    ASSERT_TRUE(MakePlayerFolder(player));
    arena = &g.Sprites.Create(SpriteKind::TBackgroundSprite, "ArenaSprite");
    arena->SetMapSize(kPlayfieldColumns, kPlayfieldRows);
    g.ArenaSprite = arena;
  }
  void TearDown() override {
    // Ended before the base cleans up. Left to the destructor, it would outlive the base's
    // TearDown.
    folder.reset();
    TempDirTest::TearDown();
  }
  // Every cell gets the same code, so looking at cell 0 is enough to tell which file was loaded: 0
  // reads as empty, 2 as a wall.
  static std::vector<uint8_t> Level(uint8_t fill) {
    return std::vector<uint8_t>(kArenaBytes, fill);
  }
  std::vector<uint8_t> Shipped(const std::string& name) {
    return ReadBytes((data / name).string());
  }
  std::vector<uint8_t> Own(const std::string& name) { return ReadBytes((player / name).string()); }

  fs::path data, player;
  std::optional<ScopedPlayerFolder> folder;
  RecordingHost host;
  RecordingAudio audio;
  // Built from host and audio, so it must stay declared after them: members are constructed in
  // order of declaration and destroyed in reverse.
  Game g{host, audio};
  Sprite* arena = nullptr;
};

TEST_F(PlayerFilesTest, HisLevelShadowsTheShippedOneAndTheOthersStillLoad) {
  WriteBytes((player / "levels" / "3.BMW").string(), Level(0));  // names ignore case here too
  ASSERT_TRUE(LoadLevelFile(g, 3));
  EXPECT_EQ(g.ArenaMap[0], Tile::tcEmpty);
  ASSERT_TRUE(LoadLevelFile(g, 4));
  EXPECT_EQ(g.ArenaMap[0], Tile::tcWall);
  g.EditorFileName = "3";
  // Level 4 has just left walls in the map, so an empty cell afterwards shows that the editor read
  // his file too.
  const Outcome<bool> loaded = EditorLoad(g);
  ASSERT_TRUE(loaded && *loaded);
  EXPECT_EQ(g.ArenaMap[0], Tile::tcEmpty);
}

// The shipped level 3 is whole, yet it is not used in place of his broken one: the load fails and
// names his file.
TEST_F(PlayerFilesTest, HisBrokenLevelIsReportedByItsPlace) {
  WriteBytes((player / "Levels" / "3.bmw").string(), {1, 2});
  const Outcome<> loaded = LoadLevelFile(g, 3);
  ASSERT_FALSE(loaded) << "a short level loaded";
  EXPECT_NE(loaded.Failure().message.find(player.string() + "/Levels/3.bmw"), std::string::npos)
      << loaded.Failure().message;
}

TEST_F(PlayerFilesTest, SavedArenaGoesIntoHisLevelsFolderMadeWhenMissing) {
  g.ArenaMap.fill(Tile::tcEmpty);
  RefreshArenaChips(g);
  g.EditorFileName = "3";
  ASSERT_TRUE(EditorSave(g));  // saves the arena it shows and takes it as its map
  // Taken from the map after the save, since saving also sets the map from the arena shown.
  std::vector<uint8_t> shown;
  for (Tile t : g.ArenaMap) shown.push_back(static_cast<uint8_t>(CodeNumber(t)));
  EXPECT_EQ(Own("Levels/3.bmw"), shown);
  EXPECT_EQ(Shipped("Levels/3.bmw"), Level(1));
}

TEST_F(PlayerFilesTest, KeysAreReadFromHisFolderFirstAndSavedThere) {
  LoadKeyBindings(g);  // none of his yet: the shipped ones
  // Four bytes of 7 make this number in either byte order.
  EXPECT_EQ(g.KeyBindings[0], 0x07070707);
  g.KeyBindings[0] = 65;
  ASSERT_TRUE(SaveKeyBindings(g));
  EXPECT_EQ(Shipped("keys.dat"), std::vector<uint8_t>(80, 7));
  // Wiped so that the 65 below can come only from the saved file.
  g.KeyBindings[0] = 0;
  LoadKeyBindings(g);
  EXPECT_EQ(g.KeyBindings[0], 65);
}

TEST_F(PlayerFilesTest, ScreenshotsAreNumberedAndWrittenInHisFolder) {
  WriteText("screenshot0.bmp", "shipped by mistake");  // the data folder's do not count
  WriteText((player / "screenshot0.bmp").string(), "his");
  EXPECT_EQ(TakeScreenshot(g), player.string() + "/screenshot1.bmp");
  EXPECT_TRUE(fs::exists(player / "screenshot1.bmp"));
  EXPECT_FALSE(fs::exists("screenshot1.bmp"));
}

TEST_F(PlayerFilesTest, WithHisFolderTheDataFolderStaysAsShipped) {
  // The installed game's folder: every write above went elsewhere, so the folder's contents
  // are exactly what was shipped.
  g.EditorFileName = "new";
  ASSERT_TRUE(EditorSave(g));
  ASSERT_TRUE(SaveKeyBindings(g));
  TakeScreenshot(g);
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(data)) {
    // rfind from position 0 matches only a prefix. It drops his folder and all in it, but not its
    // parent, which is why "home" is in the expected list.
    if (e.path().string().rfind(player.string(), 0) != 0)
      names.push_back(fs::relative(e.path(), data).string());
  }
  // Directory iteration has no set order. Sorting by bytes puts the capital L first.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Levels", "Levels/3.bmw", "Levels/4.bmw", "home",
                                             "keys.dat"}));
}

TEST_F(PlayerFilesTest, ReplaysAreKeptInHisFolderAndKnowHisLevels) {
  EXPECT_EQ(*replay::KeepReplay({1, 2, 3}, "2025-01-31_14-05-09"), "2025-01-31_14-05-09_1.vtr");
  EXPECT_EQ(ReadBytes((player / "replays" / "2025-01-31_14-05-09_1.vtr").string()),
            (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(fs::exists("replays"));

  // A replay plays back only on the files it was played with: his level 3 is one of them.
  const uint64_t shipped = replay::DataFilesHash();
  WriteBytes((player / "Levels" / "3.bmw").string(), Level(0));
  // Only his file was added between the two hashes, so the change comes from his folder.
  EXPECT_NE(replay::DataFilesHash(), shipped);
}

}  // namespace
}  // namespace shell_test
