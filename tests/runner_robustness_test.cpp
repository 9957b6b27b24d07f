// Random play through the whole game: whatever the players press, no event may fail and
// the state must stay within its ranges. Catches out-of-range pools and lost states.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "headless/runner.h"
#include "support/random_play.h"

namespace {
namespace fs = std::filesystem;
using vt::testing::RandomInput;
using vt::testing::StartScript;

// Plays a long random input in each of three modes, then checks that the dump lists no errors and
// that the screen, level, frame counter and player slots are within range. The mode number is the
// test parameter; it picks the start script and shifts both seeds, so a failing mode can be played
// again the same way.
class RandomPlay : public ::testing::TestWithParam<int> {};

TEST_P(RandomPlay, NoEventFailsAndStateStaysInRange) {
  const int mode = GetParam();
  fs::path root = fs::temp_directory_path() /
                  ("vt_random_play_" + std::to_string(getpid()) + "_" + std::to_string(mode));
  fs::remove_all(root);
  fs::copy(VERTUSHAN_DATA_DIR, root, fs::copy_options::recursive);
  {
    // The inner block destroys the runner before its data folder is removed.
    vt::headless::Runner runner(1000 + mode, root.string());
    ASSERT_EQ(runner.RunScript(StartScript(mode) + RandomInput(7 + mode, 2500)), "");
    vt::Game& g = runner.game();
    EXPECT_GT(runner.FramesRun(), 5000);
    const std::string dump = runner.Dump();
    EXPECT_NE(dump.find("\"Errors\": []"), std::string::npos)
        << dump.substr(dump.find("\"Errors\""), 300);
    EXPECT_TRUE(g.ScreenState <= vt::Screen::ssLevelResult) << int(g.ScreenState);
    EXPECT_GE(g.LevelNumber, 1);
    EXPECT_GE(g.FrameCounter, 0);
    EXPECT_LE(g.FrameCounter, 10000);
    for (const auto& p : g.PlayerSlot) {
      EXPECT_GE(p.BombsLeft, 0);
      EXPECT_LE(p.WalkCounter, 30);
    }
  }
  fs::remove_all(root);
}

std::string ModeName(const ::testing::TestParamInfo<int>& info) {
  // Indexed by the parameter, so the order must follow the mode numbers 0, 1 and 2.
  static const char* const kNames[] = {"campaign", "random", "arcade"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomPlay, ::testing::Values(0, 1, 2), ModeName);

}  // namespace
