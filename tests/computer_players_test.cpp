// Computer players: the setup screen's choice, their play on real levels (they win, they never
// burn themselves or a person), and games with them recorded and played back in step.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ai/arena_view.h"
#include "ai/fight.h"
#include "ai/levels.h"
#include "ai/route.h"
#include "flow/lifecycle.h"
#include "headless/runner.h"
#include "measure/level_trial.h"
#include "replay/format.h"
#include "screens/screens.h"
#include "state/arena_grid.h"
#include "state/play_state.h"
#include "support/data_copy.h"
#include "support/game_fixture.h"

namespace vt::testing {
namespace {

namespace fs = std::filesystem;

class ComputerChoiceTest : public GameTest {
 protected:
  ComputerChoiceTest() {
    g.ScreenState = Screen::ssSetup;
    Pointer(0, 0);
  }
  // Buttons at rest: panels at Y 100, so the person / computer buttons at Y 124.
  void Arrive() {
    g.ModeButton->Y = 30;
    Run(SetupStep);
  }
  uint8_t Computer(int p) const { return g.Computers.Computer[static_cast<size_t>(p)]; }
};

TEST_F(ComputerChoiceTest, ButtonUnderAPresentPanelCyclesPersonAndTheStrengths) {
  g.PlayerSlot[1].Present = 1;
  const int32_t hero = g.PlayerSlot[1].CharacterIndex;
  Arrive();
  const Sprite& b = *g.ComputerButtons[1];
  EXPECT_EQ(b.Y, g.PlayerSlot[1].PanelSprite->Y + 24);
  EXPECT_EQ(g.ComputerButtons[0]->Y, kParkedY);  // absent slot: no button
  Pointer(b.X + b.Width, b.Y + b.Height);        // the far corner counts
  for (uint8_t expected : {1, 2, 3, 0, 1}) {
    SetupClick(g);
    EXPECT_EQ(Computer(1), expected);
  }
  // The click changed nothing else: presence, hero and mode stay.
  EXPECT_EQ(g.PlayerSlot[1].Present, 1);
  EXPECT_EQ(g.PlayerSlot[1].CharacterIndex, hero);
  EXPECT_EQ(g.GameMode, Mode::gmCampaign);
  EXPECT_EQ(Computer(0), 0);
}

TEST_F(ComputerChoiceTest, PanelClickStillOnlyTogglesPresence) {
  g.PlayerSlot[0].Present = 1;
  g.Computers.Computer[0] = kComputerMedium;
  Arrive();
  Pointer(90, 110);
  SetupClick(g);
  EXPECT_EQ(g.PlayerSlot[0].Present, 0);
  EXPECT_EQ(Computer(0), kComputerMedium);  // kept for when the slot comes back
  Run(SetupStep);
  Pointer(90, 134);  // where its button was: parked now
  SetupClick(g);
  EXPECT_EQ(Computer(0), kComputerMedium);
}

TEST_F(ComputerChoiceTest, ChoiceIsLabelledAsAnAddedText) {
  g.PlayerSlot[2].Present = 1;
  g.Computers.Computer[2] = kComputerStrong;
  Arrive();
  bool found = false;
  for (const DrawnText& t : g.Canvas.Log()) {
    if (t.Text == U("Компьютер: сильный")) {
      found = true;
      EXPECT_TRUE(t.Added);
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(ComputerChoiceTest, PeopleOnlyHashAsBeforeAndAChoiceChangesTheHash) {
  const std::vector<uint8_t> before = PlayStateBytes(g);
  g.Computers.Computer[3] = kComputerEasy;
  EXPECT_NE(PlayStateBytes(g), before);
  g.Computers.Computer[3] = kPerson;
  EXPECT_EQ(PlayStateBytes(g), before);
}

// Whole levels on the real data, no pictures.
struct LevelCase {
  const char* name;
  Mode mode;
  int level;
  std::array<uint8_t, 4> present;
  std::array<uint8_t, 4> computer;
};

// The steps the strong player counts in a level toward the nearest enemy (or brick): a brick
// costs its blowing, a wall stops the way, and the nearest of several sources counts.
TEST(ComputerSearch, StepsMapCountsBricksAndTheNearestSource) {
  // Row 0: open, open, brick, open, wall; the rest wall.
  ai::ArenaView v;
  v.open.fill(0);
  v.brick.fill(0);
  for (int c : {0, 1, 3}) v.open[static_cast<size_t>(ai::CellAt(c, 0))] = 1;
  v.brick[static_cast<size_t>(ai::CellAt(2, 0))] = 1;
  const int16_t a = static_cast<int16_t>(ai::CellAt(0, 0));
  const int16_t d = static_cast<int16_t>(ai::CellAt(3, 0));
  struct Case {
    const char* name;
    std::vector<int16_t> from;
    std::array<int, 5> steps;  // row 0, columns 0 to 4
  };
  constexpr int kFar = ai::kFar;
  const Case cases[] = {
      {"one source", {a}, {0, 1, 1 + ai::kBrickSteps, 2 + ai::kBrickSteps, kFar}},
      {"nearest of two, a gone one skipped", {-1, a, d}, {0, 1, ai::kBrickSteps, 0, kFar}},
      {"none", {}, {kFar, kFar, kFar, kFar, kFar}},
  };
  for (const Case& c : cases) {
    std::array<int16_t, ai::kCells> out{};
    ai::StepsMap(v, c.from.data(), static_cast<int>(c.from.size()), out);
    for (int col = 0; col < 5; ++col)
      EXPECT_EQ(out[static_cast<size_t>(ai::CellAt(col, 0))], c.steps[static_cast<size_t>(col)])
          << c.name << ", column " << col;
    EXPECT_EQ(out[static_cast<size_t>(ai::CellAt(0, 1))], kFar) << c.name << ": behind a wall";
  }
}

// The strong player's way past the enemies in the levels: along a corridor with an enemy
// beside its second cell, to a goal or (with a fire coming) to the nearest refuge, only as far
// as its boldness lasts. Without boldness neither is reachable at all.
TEST(ComputerLevels, PastEnemiesReachesWhatAnEnemyBarsWhileTheBoldnessLasts) {
  ai::ArenaView v;
  v.open.fill(0);
  v.burnFrom.fill(ai::kNever);
  v.burnTo.fill(-1);
  for (int c = 0; c <= 5; ++c) v.open[static_cast<size_t>(ai::CellAt(c, 0))] = 1;
  v.enemyNear[static_cast<size_t>(ai::CellAt(2, 0))] = 1;
  ai::Walker w;
  w.framesPerCell = 16;
  w.margin = 4;
  const int start = ai::CellAt(0, 0), end = ai::CellAt(5, 0);
  ai::Route route;
  ai::Search(v, nullptr, w, start, 0, route);
  ASSERT_LT(route.time[static_cast<size_t>(end)], 0) << "the enemy bars the corridor";

  struct Case {
    const char* name;
    int fireTo;  // the cells (0, 0) to this column burn from frame 60 on (-1: no fire)
    int goal;
    int frames;
    int expected;
  };
  const Case cases[] = {
      {"the gate past the enemy", -1, end, 120, end},
      {"the gate farther than the boldness lasts", -1, end, 60, -1},
      {"out of the fire past the enemy", 1, -1, 120, ai::CellAt(2, 0)},
      {"the whole corridor burns", 5, -1, 120, -1},
  };
  for (const Case& c : cases) {
    for (int col = 0; col <= 5; ++col) {
      const size_t n = static_cast<size_t>(ai::CellAt(col, 0));
      v.burnFrom[n] = col <= c.fireTo ? 60 : ai::kNever;
      v.burnTo[n] = col <= c.fireTo ? 99 : -1;
    }
    ai::Route past;
    EXPECT_EQ(ai::PastEnemies(v, w, start, c.goal, c.frames, past), c.expected) << c.name;
  }
}

// In the levels the view foresees each enemy's walk, as the game walks it: with nobody
// moving and no bomb laid, every enemy stands where it was foreseen at every mark.
TEST(ComputerForesight, EnemiesWalkWhereForeseen) {
  struct Case {
    int level;
    uint64_t seed;
  };
  // Open fields, rooms, rings and corridors, with slow, quick and stuck enemies.
  const Case cases[] = {{1, 1}, {6, 2}, {11, 3}, {17, 1}, {22, 6}, {24, 3}, {24, 12}};
  for (const Case& c : cases) {
    headless::Runner runner(c.seed, VERTUSHAN_DATA_DIR);
    ASSERT_EQ(runner.RunScript("activate\nframes 1"), "");
    runner.SetDrawing(false);
    Game& g = runner.game();
    measure::SeatPlayers(g, {1, 0, 0, 0}, {0, 0, 0, 0}, 0);
    g.GameMode = Mode::gmCampaign;
    g.LevelNumber = c.level;
    StartLevel(g);
    g.ScreenState = Screen::ssPlay;
    g.PlayerSlot[0].Health = 1 << 20;  // the enemies' touches must not end the level
    ai::ArenaView v;
    ai::BuildArenaView(g, v);
    ASSERT_GT(v.enemies, 0) << "level " << c.level;
    for (int k = 0; k < ai::ArenaView::kPathSteps; ++k) {
      ASSERT_EQ(runner.RunScript("frames " + std::to_string(ai::ArenaView::kPathStep)), "");
      int e = 0;
      for (const EnemySlotRecord& en : g.EnemySlot) {
        if (en.Alive == 0) continue;
        const int at = ai::CellAt(TileOf(en.X), TileOf(en.Y));
        const size_t s = static_cast<size_t>(e++);
        EXPECT_EQ(v.enemyPath[s][static_cast<size_t>(k)], at)
            << "level " << c.level << ", seed " << c.seed << ", enemy " << e - 1 << ", frame "
            << (k + 1) * ai::ArenaView::kPathStep;
        if (v.enemyStill[s]) {
          EXPECT_EQ(v.enemyCell[s], at) << "level " << c.level << ": still";
        }
      }
    }
  }
}

TEST(ComputerPlay, StrongPlayerAloneWinsLevelOneAndNeverBurnsItself) {
  constexpr int kSeeds = 8;
  int won = 0;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    measure::TrialSetup setup;
    setup.seed = static_cast<uint64_t>(seed);
    setup.level = 1;
    const measure::TrialResult r = measure::PlayLevel(VERTUSHAN_DATA_DIR, setup);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.ownBurns[0], 0) << "seed " << seed;
    won += r.won ? 1 : 0;
  }
  EXPECT_GE(won, kSeeds * 3 / 4);
}

TEST(ComputerPlay, ComputerPlayersNeverBurnAPerson) {
  // The person (slot 0) holds no key and stands where the level put him.
  const LevelCase cases[] = {
      {"campaign 1", Mode::gmCampaign, 1, {1, 1, 1, 0}, {0, 3, 2, 0}},
      {"campaign 4", Mode::gmCampaign, 4, {1, 1, 0, 1}, {0, 3, 0, 1}},
      {"campaign 12", Mode::gmCampaign, 12, {1, 1, 1, 0}, {0, 3, 3, 0}},
      {"random 8", Mode::gmRandom, 8, {1, 0, 1, 1}, {0, 0, 2, 3}},
  };
  for (const LevelCase& c : cases) {
    for (int seed = 1; seed <= 3; ++seed) {
      measure::TrialSetup setup;
      setup.seed = static_cast<uint64_t>(seed);
      setup.level = c.level;
      setup.mode = c.mode;
      setup.present = c.present;
      setup.computer = c.computer;
      setup.frameLimit = 2500;
      const measure::TrialResult r = measure::PlayLevel(VERTUSHAN_DATA_DIR, setup);
      ASSERT_EQ(r.error, "");
      EXPECT_EQ(r.computerBurns[0], 0) << c.name << ", seed " << seed;
      // The strong never burn themselves. The weaker see a danger late and now and then do
      // (the middling one on random 8, seed 1, shut in by its own bomb and an enemy), which
      // the count shows since it takes in the frame a bomb bursts.
      for (int p = 1; p < 4; ++p) {
        if (c.computer[static_cast<size_t>(p)] != kComputerStrong) continue;
        EXPECT_EQ(r.ownBurns[static_cast<size_t>(p)], 0)
            << c.name << ", seed " << seed << ", slot " << p;
      }
    }
  }
}

// A person and a computer player in the campaign, a strong and a weak one in the random
// mode: recorded from the setup screen on and played back to the same hashes.
TEST(ComputerReplay, MixedGamesPlayBackInStep) {
  const DataCopy copy;
  struct Game {
    const char* name;
    const char* choices;  // clicks after the slots are switched on
    int modeClicks;
  } games[] = {
      // Slot 1 a person (arrows), slot 2 strong.
      {"person and strong",
       "mouse 240 134\nbutton left down\nbutton left up\n"
       "button left down\nbutton left up\nbutton left down\nbutton left up\n",
       0},
      // Random mode: slot 1 easy, slot 2 strong.
      {"easy and strong",
       "mouse 90 134\nbutton left down\nbutton left up\n"
       "mouse 240 134\nbutton left down\nbutton left up\n"
       "button left down\nbutton left up\nbutton left down\nbutton left up\n",
       1},
  };
  for (const auto& game : games) {
    std::string script =
        "activate\nframes 3\nmouse 320 300\nbutton left down\nbutton left up\nframes 70\n"
        "mouse 135 100\nbutton left down\nframes 1\nbutton left up\nmouse 600 300\nframes 90\n"
        "mouse 90 110\nbutton left down\nbutton left up\nmouse 240 110\nbutton left down\n"
        "button left up\nframes 1\n";
    script += game.choices;
    for (int i = 0; i < game.modeClicks; ++i)
      script += "mouse 325 40\nbutton left down\nbutton left up\n";
    script +=
        "frames 3\nmouse 325 468\nbutton left down\nframes 1\nbutton left up\nframes 5\n"
        "mouse 600 300\nbutton left down\nbutton left up\n"
        "key right down\nframes 400\nkey right up\nkey ctrl down\nframes 2\nkey ctrl up\n"
        "frames 1100\n";
    std::vector<uint8_t> file;
    uint64_t recorded = 0;
    {
      headless::Runner r(77, copy.data().string());
      r.Record();
      ASSERT_EQ(r.RunScript(script), "") << game.name;
      EXPECT_NE(r.game().Computers.Computer[1], 0) << game.name;
      EXPECT_GE(r.game().LevelNumber, 1) << game.name;
      recorded = PlayStateHash(r.game());
      file = r.RecordedFile();
    }
    const Outcome<replay::Replay> read = replay::ReadReplay(file, KeyboardState::kCodeCount);
    ASSERT_TRUE(read) << read.Message();
    const replay::Replay& replay = *read;
    headless::Runner player(std::nullopt, copy.data().string());
    std::string log;
    EXPECT_EQ(player.PlayReplay(replay, true, log), "") << game.name << "\n" << log;
    EXPECT_FALSE(player.OutOfStep()) << game.name;
    EXPECT_EQ(PlayStateHash(player.game()), recorded) << game.name;
  }
}

}  // namespace
}  // namespace vt::testing
