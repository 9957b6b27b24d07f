// Random play through the whole game: whatever the players press, no event may fail and
// the state must stay within its ranges. Catches out-of-range pools and lost states.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "headless/runner.h"

namespace {
namespace fs = std::filesystem;

// Leaves the splash, opens setup, switches all four slots on, picks the mode and starts.
std::string StartScript(int mode) {
  std::ostringstream s;
  s << "activate\nframes 3\nmouse 320 300\nbutton left down\nbutton left up\nframes 70\n"
       "mouse 135 100\nbutton left down\nframes 1\nbutton left up\nmouse 600 300\nframes 90\n";
  for (int x : {90, 240, 390, 540})
    s << "mouse " << x << " 110\nbutton left down\nbutton left up\n";
  for (int i = 0; i < mode; i++) s << "mouse 325 40\nbutton left down\nbutton left up\n";
  s << "frames 3\nmouse 325 468\nbutton left down\nframes 1\nbutton left up\nframes 5\n"
       "mouse 600 300\nbutton left down\nbutton left up\n";
  return s.str();
}

// The default keys of the four players, and a click now and then to go on after a level.
std::string RandomInput(unsigned seed, int steps) {
  static const int kKeys[] = {38, 40, 37, 39, 17, 87,  83,  65,  68,  16,
                              73, 75, 74, 76, 18, 104, 101, 100, 102, 96};
  std::mt19937 r(seed);
  std::ostringstream s;
  bool held[256] = {};
  for (int i = 0; i < steps; i++) {
    int c = static_cast<int>(r() % 1000);
    if (c < 300) {
      int k = kKeys[r() % 20];
      s << "key " << k << (held[k] ? " up\n" : " down\n");
      held[k] = !held[k];
    } else if (c < 330) {
      s << "button left down\nframes 1\nbutton left up\n";
    } else if (c < 332) {
      s << "key 27 down\nframes 1\nkey 27 up\n";
    } else {
      s << "frames " << 1 + r() % 7 << "\n";
    }
  }
  return s.str();
}

class RandomPlay : public ::testing::TestWithParam<int> {};

TEST_P(RandomPlay, NoEventFailsAndStateStaysInRange) {
  const int mode = GetParam();
  fs::path root = fs::temp_directory_path() /
                  ("vt_random_play_" + std::to_string(getpid()) + "_" + std::to_string(mode));
  fs::remove_all(root);
  fs::copy(VERTUSHAN_DATA_DIR, root, fs::copy_options::recursive);
  {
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
  static const char* const kNames[] = {"campaign", "random", "arcade"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomPlay, ::testing::Values(0, 1, 2), ModeName);

}  // namespace
