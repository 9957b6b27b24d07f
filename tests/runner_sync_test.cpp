// The sync test (vertushan-headless --sync-test N): after every frame the game goes back N
// frames and makes them again. Over the random play of every mode, with computer players
// among the people, no frame may come out otherwise; a state changed behind the calls' back
// must be found and named; and the test changes nothing a dump shows.
#include <gtest/gtest.h>

#include <string>

#include "headless/runner.h"
#include "random_play.h"
#include "test_support/data_copy.h"

namespace vt::headless {
namespace {

// The random play of `mode`, the second and fourth slots played by computer players.
std::string RandomPlayWithComputers(int mode, unsigned seed) {
  std::string start = vt::testing::StartScript(mode);
  const std::string startClick = "frames 3\nmouse 325 468\n";
  const size_t at = start.find(startClick);
  EXPECT_NE(at, std::string::npos);
  // The person / computer button 24 pixels under each slot's panel.
  start.insert(at,
               "mouse 240 134\nbutton left down\nbutton left up\n"
               "mouse 540 134\nbutton left down\nbutton left up\nbutton left down\n"
               "button left up\n");
  return start + vt::testing::RandomInput(seed, 900);
}

class SyncTestRuns : public ::testing::TestWithParam<int> {};

TEST_P(SyncTestRuns, RandomPlayOfTheModeComesOutTheSameMadeAgain) {
  DataCopy data;
  Runner r(5, data.data().string());
  r.SetDrawing(false);
  r.StartSyncTest(8);
  const std::string error = r.RunScript(RandomPlayWithComputers(GetParam(), 40 + GetParam()));
  EXPECT_EQ(error, "");
  EXPECT_EQ(r.SyncFailure(), "");
  EXPECT_GT(r.SyncChecks(), 1000);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, SyncTestRuns, ::testing::Values(0, 1, 2, 3));

TEST(SyncTest, AStateChangedBehindTheCallsIsFoundAndNamed) {
  struct Case {
    const char* what;
    void (*change)(Game&);
    const char* named;
  };
  const Case cases[] = {
      {"a rule value", [](Game& g) { g.PlayerSlot[1].Score += 5; },
       "section G.PlayerSlot[1].Score differs"},
      {"a sprite", [](Game& g) { g.Sprites.At(3).Y += 1; }, "section S sprite 3 ("},
      {"a computer player's mind", [](Game& g) { g.Computers.Brain[2].Patience += 1; },
       "section C.Brain[2].Patience differs"},
  };
  for (const Case& c : cases) {
    DataCopy data;
    Runner r(5, data.data().string());
    r.SetDrawing(false);
    r.StartSyncTest(4);
    ASSERT_EQ(r.RunScript(vt::testing::StartScript(0) + "frames 20\n"), "") << c.what;
    const int64_t frames = r.FramesRun();
    c.change(r.game());
    const std::string error = r.RunScript("frames 10\n");
    EXPECT_NE(error.find(c.named), std::string::npos) << c.what << ": " << error;
    // Found at the first frame after the change, which is where the run stopped.
    EXPECT_EQ(r.FramesRun(), frames + 1) << c.what;
  }
}

TEST(SyncTest, DumpsAreThoseOfARunWithoutIt) {
  DataCopy data;
  auto dump = [&](bool sync) {
    Runner r(17, data.data().string());
    if (sync) r.StartSyncTest(6);
    EXPECT_EQ(r.RunScript(vt::testing::StartScript(3) + vt::testing::RandomInput(9, 300)), "");
    return r.Dump();
  };
  const std::string plain = dump(false);
  const size_t effects = plain.find("\"Effects\": [");
  ASSERT_NE(effects, std::string::npos);
  const std::string heard = plain.substr(effects, plain.find(']', effects) - effects);
  EXPECT_NE(heard.find_first_of("123"), std::string::npos) << "no burst was heard: " << heard;
  EXPECT_EQ(dump(true), plain);
}

}  // namespace
}  // namespace vt::headless
