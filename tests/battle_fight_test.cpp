// Computer players fighting in the battle, played on the real data: the stronger wins most
// one-round duels, team-mates never fall to each other's flames, and a team match of computer
// players plays back to the same hashes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "headless/runner.h"
#include "measure/battle_trial.h"
#include "replay/format.h"
#include "state/play_state.h"
#include "support/data_copy.h"

namespace vt::testing {
namespace {

// One-round duels over seeds 1..40, the two changing slots from seed to seed as in the
// battle measure (docs/battle-measure.md): the stronger wins at least as the table says,
// less a little.
TEST(BattleFight, TheStrongerWinsMostDuels) {
  const struct {
    uint8_t stronger, weaker;
    int atLeast;  // of 40
  } cases[] = {{3, 1, 24}, {3, 2, 24}, {2, 1, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stronger) + " against " + std::to_string(c.weaker));
    int won = 0;
    for (int seed = 1; seed <= 40; ++seed) {
      measure::BattleSetup setup;
      setup.seed = static_cast<uint64_t>(seed);
      const int slot = seed % 2;  // of the stronger
      setup.strength = {0, 0, 0, 0};
      setup.strength[static_cast<size_t>(slot)] = c.stronger;
      setup.strength[static_cast<size_t>(1 - slot)] = c.weaker;
      const measure::BattleResult r = measure::PlayBattle(VERTUSHAN_DATA_DIR, setup);
      ASSERT_EQ(r.error, "");
      ASSERT_FALSE(r.rounds.empty());
      won += r.matchWinner == slot ? 1 : 0;
    }
    EXPECT_GE(won, c.atLeast);
  }
}

// No bomb of a computer player leaves a team-mate without a way out: over a table of team
// battles no player falls to a team-mate's flame alone.
TEST(BattleFight, TeamMatesNeverFallToEachOthersFlames) {
  const struct {
    int teams;
    std::array<uint8_t, 4> strength;
  } cases[] = {
      {kTeamsTwoOnTwo, {3, 3, 3, 3}},
      {kTeamsTwoOnTwo, {3, 1, 3, 2}},
      {kTeamsOneOnThree, {3, 2, 2, 2}},
  };
  for (const auto& c : cases) {
    for (int seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE("teams " + std::to_string(c.teams) + ", seed " + std::to_string(seed));
      measure::BattleSetup setup;
      setup.seed = static_cast<uint64_t>(seed);
      setup.teams = c.teams;
      setup.strength = c.strength;
      const measure::BattleResult r = measure::PlayBattle(VERTUSHAN_DATA_DIR, setup);
      ASSERT_EQ(r.error, "");
      for (const measure::BattleRound& round : r.rounds) EXPECT_EQ(round.mateFlame, 0);
    }
  }
}

// Four computer players in two teams, from the setup screen's clicks: the match plays back to
// the same hashes at every round's end.
TEST(BattleFight, ATeamMatchOfComputerPlayersPlaysBackInStep) {
  const DataCopy copy;
  std::ostringstream s;
  s << "activate\nframes 3\nmouse 320 300\nbutton left down\nbutton left up\nframes 70\n"
       "mouse 135 100\nbutton left down\nframes 1\nbutton left up\nmouse 600 300\nframes 90\n";
  for (int p = 0; p < 4; p++)
    s << "mouse " << 90 + 150 * p << " 110\nbutton left down\nbutton left up\n";
  s << "frames 2\n";
  for (int p = 0; p < 4; p++) {
    for (int i = 0; i < 1 + p % 3; i++)
      s << "mouse " << 90 + 150 * p << " 133\nbutton left down\nbutton left up\n";
  }
  for (int i = 0; i < 3; i++) s << "mouse 325 40\nbutton left down\nbutton left up\n";
  // Two rounds to win, two on two.
  s << "frames 2\nmouse 390 300\nbutton right down\nbutton right up\n"
       "mouse 540 300\nbutton left down\nbutton left up\n"
       "frames 3\nmouse 325 468\nbutton left down\nframes 1\nbutton left up\nmouse 600 300\n";
  headless::Runner r(91, copy.data().string());
  r.Record();
  ASSERT_EQ(r.Start(), "");
  r.SetDrawing(false);
  ASSERT_EQ(r.RunScript(s.str()), "");
  ASSERT_EQ(r.game().ScreenState, Screen::ssPlay);
  ASSERT_EQ(r.game().Battle.Teams, kTeamsTwoOnTwo);
  for (int rounds = 0; rounds < 8 && r.game().ScreenState != Screen::ssMatchResult; ++rounds)
    ASSERT_EQ(r.RunScript("frames 5300\nbutton left down\nbutton left up\n"), "");
  ASSERT_EQ(r.game().ScreenState, Screen::ssMatchResult);
  const BattleState& b = r.game().Battle;
  // Both players of the winning team won the match's rounds.
  const int w = b.MatchWinner;
  ASSERT_GE(w, 0);
  EXPECT_EQ(b.RoundWins[static_cast<size_t>(w)], 2);
  EXPECT_EQ(b.RoundWins[static_cast<size_t>(w ^ 1)], 2);
  const uint64_t recorded = PlayStateHash(r.game());
  const Outcome<replay::Replay> read =
      replay::ReadReplay(r.RecordedFile(), KeyboardState::kCodeCount);
  ASSERT_TRUE(read) << read.Message();
  const replay::Replay& replay = *read;
  headless::Runner again(std::nullopt, copy.data().string());
  again.SetDrawing(false);
  std::string log;
  EXPECT_EQ(again.PlayReplay(replay, true, log), "") << log;
  EXPECT_EQ(PlayStateHash(again.game()), recorded);
  EXPECT_EQ(log.find("differs"), std::string::npos) << log;
}

}  // namespace
}  // namespace vt::testing
