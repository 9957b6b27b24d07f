// Replays end to end on the runner: what is recorded plays back to the same state, a replay
// made with other files or another version is refused, a game that goes another way is
// caught, and nothing the replayed game saves reaches the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files.h"
#include "headless/runner.h"
#include "replay/format.h"
#include "replay/keeper.h"
#include "state/play_state.h"
#include "support/data_copy.h"
#include "support/random_play.h"

namespace vt::testing {
namespace {

namespace fs = std::filesystem;

class ReplayOnData : public ::testing::Test {
 protected:
  fs::path data() const { return copy_.data(); }

  // Runs `script` recording; returns the file and the state hash at its end.
  std::vector<uint8_t> Record(uint64_t seed, const std::string& script,
                              uint64_t* endHash = nullptr) {
    headless::Runner r(seed, data().string());
    r.Record();
    EXPECT_EQ(r.RunScript(script), "");
    if (endHash) *endHash = PlayStateHash(r.game());
    return r.RecordedFile();
  }
  replay::Replay Read(const std::vector<uint8_t>& bytes) {
    Outcome<replay::Replay> read = replay::ReadReplay(bytes, KeyboardState::kCodeCount);
    EXPECT_TRUE(read) << (read ? "" : read.Failure().reason);
    return read ? std::move(*read) : replay::Replay();
  }
  // Plays back on a fresh runner; returns its error, the log and the end hash.
  std::string Play(const replay::Replay& r, std::string& log, uint64_t* endHash = nullptr) {
    headless::Runner runner(std::nullopt, data().string());
    const std::string e = runner.PlayReplay(r, true, log);
    if (endHash) *endHash = PlayStateHash(runner.game());
    return e;
  }

  DataCopy copy_;
};

// Random play in each mode, with focus changes, reaches the same state and every level end
// agrees.
TEST_F(ReplayOnData, RandomPlayInEveryModePlaysBackToTheSameState) {
  for (int mode = 0; mode < 3; ++mode) {
    uint64_t recorded = 0;
    const std::string script = StartScript(mode) + RandomInput(40 + mode, 1500) +
                               "deactivate\nframes 5\nkey 38 down\nactivate\nframes 30\n" +
                               RandomInput(50 + mode, 500);
    const replay::Replay r = Read(Record(77 + mode, script, &recorded));
    std::string log;
    uint64_t played = 0;
    EXPECT_EQ(Play(r, log, &played), "") << log;
    EXPECT_EQ(played, recorded) << "mode " << mode;
    EXPECT_EQ(r.endHash, recorded);
    EXPECT_NE(log.find("level end 1 "), std::string::npos) << "mode " << mode << "\n" << log;
    EXPECT_EQ(log.find("differs"), std::string::npos) << log;
  }
}

// A game recorded with the comforts plays back with them, whatever the machine that shows it
// has chosen, and one recorded without them plays back without.
TEST_F(ReplayOnData, TheComfortsPlayBackAsTheyWereRecorded) {
  for (const bool comforts : {true, false}) {
    SCOPED_TRACE(comforts);
    headless::Runner rec(5, data().string());
    rec.SetComforts(comforts);
    rec.Record();
    ASSERT_EQ(rec.RunScript(StartScript(0) + RandomInput(9, 200)), "");
    const replay::Replay r = Read(rec.RecordedFile());
    headless::Runner runner(std::nullopt, data().string());
    runner.SetComforts(!comforts);
    std::string log;
    EXPECT_EQ(runner.PlayReplay(r, true, log), "") << log;
    EXPECT_EQ(runner.game().Settings.Comforts, comforts);
  }
}

TEST_F(ReplayOnData, ReplayOfOtherFilesOrVersionIsRefused) {
  const replay::Replay r = Read(Record(5, StartScript(1) + "frames 50\n"));
  {
    replay::Replay other = r;
    other.gameVersion = "0.0.1";
    std::string log;
    EXPECT_NE(Play(other, log).find("version 0.0.1"), std::string::npos);
    EXPECT_EQ(log, "");
  }
  {
    Outcome<std::vector<uint8_t>> level = ReadWholeFile((data() / "Levels" / "3.bmw").string());
    ASSERT_TRUE(level);
    (*level)[40] ^= 1;
    ASSERT_TRUE(WriteFileReplacing((data() / "Levels" / "3.bmw").string(), *level));
    std::string log;
    EXPECT_NE(Play(r, log).find("other data files"), std::string::npos);
  }
}

TEST_F(ReplayOnData, AGameThatGoesAnotherWayIsCaughtAtTheFirstLevelEnd) {
  replay::Replay r = Read(Record(9, StartScript(1) + RandomInput(3, 800)));
  int marks = 0;
  for (replay::Event& e : r.events) {
    if (e.call == replay::Call::LevelEnd && marks++ == 0) e.value ^= 1;
  }
  ASSERT_GE(marks, 1);
  std::string log;
  const std::string e = Play(r, log);
  EXPECT_NE(e.find("out of step at level end 1"), std::string::npos) << e;
  // Verification stops there: nothing after the first difference runs.
  EXPECT_EQ(log.find("level end 2"), std::string::npos) << log;
  EXPECT_EQ(log.find("\nend"), std::string::npos) << log;

  // A clock read that is not there any more is caught where it happens.
  replay::Replay noClock = Read(Record(9, StartScript(1) + "frames 20\n"));
  for (size_t i = noClock.events.size(); i-- > 0;) {
    if (noClock.events[i].call == replay::Call::Clock) {
      noClock.events.erase(noClock.events.begin() + static_cast<long>(i));
      break;
    }
  }
  log.clear();
  EXPECT_NE(Play(noClock, log).find("read the clock"), std::string::npos) << log;
}

// The editor's save runs again in a replay, but the level it wrote then is not written again.
TEST_F(ReplayOnData, ReplayWritesNothing) {
  const std::string save =
      "activate\nframes 3\nmouse 320 300\nbutton left down\nbutton left up\nframes 70\n"
      "mouse 135 160\nbutton left down\nframes 1\nbutton left up\nmouse 600 20\nframes 60\n"
      "key s down\nframes 2\nkey s up\nframes 15\nkey z down\nframes 2\nkey z up\nframes 15\n"
      "key enter down\nframes 2\nkey enter up\nframes 5\n";
  const replay::Replay r = Read(Record(3, save));
  const fs::path written = data() / "Levels" / "z.bmw";
  ASSERT_TRUE(fs::exists(written)) << "the script must save a level";
  fs::remove(written);
  std::string log;
  EXPECT_EQ(Play(r, log), "") << log;
  EXPECT_FALSE(fs::exists(written));
  // Writes work again once the replay is over.
  ASSERT_TRUE(WriteFileReplacing((data() / "after.bin").string(), {1, 2, 3}));
  EXPECT_TRUE(fs::exists(data() / "after.bin"));
}

// An arena drawn and saved in the editor, chosen for a battle after the campaign's: the dump
// lists it, the round is played on it, and the game plays back to the same state.
TEST_F(ReplayOnData, ABattleOnAnArenaOfHisOwnShowsInTheDumpAndPlaysBack) {
  const std::string drawAndSave =
      "activate\nframes 3\nmouse 320 300\nbutton left down\nbutton left up\nframes 70\n"
      "mouse 135 160\nbutton left down\nframes 1\nbutton left up\nframes 60\n"
      "mouse 300 300\nbutton left down\nframes 3\nbutton left up\n"
      "key s down\nframes 2\nkey s up\nframes 15\nkey f down\nframes 2\nkey f up\nframes 15\n"
      "key enter down\nframes 2\nkey enter up\nframes 5\nkey escape down\nframes 2\n"
      "key escape up\nframes 70\n";
  // The setup screen, player 1 and 2, the battle, then back from the generated arena to the
  // last one: his own.
  const std::string battle =
      "mouse 135 100\nbutton left down\nframes 1\nbutton left up\nmouse 600 300\nframes 90\n"
      "mouse 90 110\nbutton left down\nbutton left up\nmouse 325 40\n"
      "button left down\nbutton left up\nbutton left down\nbutton left up\n"
      "button left down\nbutton left up\nmouse 600 300\nframes 3\nmouse 240 110\n"
      "button left down\nbutton left up\nmouse 240 300\nbutton right down\nbutton right up\n"
      "mouse 600 300\nframes 3\ndump " +
      (data() / "setup.json").string() +
      "\nmouse 325 468\nbutton left down\nframes 1\nbutton left up\nframes 200\n"
      "key escape down\nframes 2\nkey escape up\nframes 40\n";
  uint64_t recorded = 0;
  const replay::Replay r = Read(Record(9, drawAndSave + battle, &recorded));
  std::ifstream dump(data() / "setup.json");
  const std::string json((std::istreambuf_iterator<char>(dump)), std::istreambuf_iterator<char>());
  EXPECT_NE(json.find("\"OwnArenas\": [\"f\"]"), std::string::npos) << json.substr(0, 200);
  EXPECT_NE(json.find("\"Arena\": 26"), std::string::npos);
  std::string log;
  uint64_t played = 0;
  EXPECT_EQ(Play(r, log, &played), "") << log;
  EXPECT_EQ(played, recorded);
}

TEST_F(ReplayOnData, TheNewestTwentyAreKeptAndNothingElseIsTouched) {
  const fs::path old = fs::current_path();
  fs::current_path(data());
  fs::create_directories("replays");
  std::ofstream("replays/notes.txt") << "mine";
  std::ofstream("replays/2001-01-01_00-00-00.txt") << "mine too";
  std::vector<std::string> names;
  for (int i = 0; i < 23; ++i) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "2024-05-%02d_10-00-00", 1 + i / 2);
    names.push_back(*replay::KeepReplay({1, 2, 3}, stamp));
  }
  EXPECT_EQ(names[0], "2024-05-01_10-00-00_1.vtr");
  EXPECT_EQ(names[1], "2024-05-01_10-00-00_2.vtr");  // the same second: never over the other
  int kept = 0;
  for (const auto& entry : fs::directory_iterator("replays"))
    kept += entry.path().extension() == ".vtr";
  EXPECT_EQ(kept, 20);
  EXPECT_FALSE(fs::exists("replays/" + names[0]));
  EXPECT_FALSE(fs::exists("replays/" + names[2]));
  EXPECT_TRUE(fs::exists("replays/" + names[3]));
  EXPECT_TRUE(fs::exists("replays/" + names[22]));
  EXPECT_TRUE(fs::exists("replays/notes.txt"));
  EXPECT_TRUE(fs::exists("replays/2001-01-01_00-00-00.txt"));
  fs::current_path(old);
}

}  // namespace
}  // namespace vt::testing
