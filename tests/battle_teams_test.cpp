// The team battle's rules: who is in which team, the last team standing wins the round for
// all of it, and the teams travel in the play state only once chosen.
#include <array>

#include "arena/battle.h"
#include "state/play_state.h"
#include "support/play_fixture.h"

namespace vt::testing {
namespace {

class TeamsTest : public PlayTest {
 protected:
  TeamsTest() {
    g.GameMode = Mode::gmBattle;
    g.Battle.Round = 1;
  }
  void Present(std::array<uint8_t, 4> present) {
    for (int p = 0; p < kPlayerSlots; p++) P(p).Present = present[static_cast<size_t>(p)];
  }
};

TEST_F(TeamsTest, TeamsFollowThePresentPlayersInSlotOrder) {
  const struct {
    uint8_t teams;
    std::array<uint8_t, 4> present;
    std::array<int, 4> team;  // of each present slot
  } cases[] = {
      {kTeamsNone, {1, 1, 1, 1}, {0, 1, 2, 3}},
      {kTeamsTwoOnTwo, {1, 1, 1, 1}, {0, 0, 1, 1}},
      {kTeamsTwoOnTwo, {1, 0, 1, 1}, {0, -1, 1, 1}},  // three: one against two
      {kTeamsTwoOnTwo, {0, 1, 0, 1}, {-1, 0, -1, 1}},
      {kTeamsOneOnThree, {1, 1, 1, 1}, {0, 1, 1, 1}},
      {kTeamsOneOnThree, {0, 0, 1, 1}, {-1, -1, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.teams));
    g.Battle.Teams = c.teams;
    Present(c.present);
    for (int p = 0; p < kPlayerSlots; p++) {
      if (c.present[static_cast<size_t>(p)]) {
        EXPECT_EQ(TeamOf(g, p), c.team[static_cast<size_t>(p)]) << p;
      }
    }
  }
}

// Two on two: a round goes on while one of each team stands, and is won for both players of
// the team left, named by its first slot; flames hurt team-mates as anybody.
TEST_F(TeamsTest, TheLastTeamStandingWinsTheRoundForAllOfIt) {
  g.Battle.Teams = kTeamsTwoOnTwo;
  g.Battle.RoundsToWin = 2;
  g.Battle.RoundWins = {1, 1, 0, 0};
  Present({1, 1, 1, 1});
  PutPlayer(0, 90, 90);
  PutPlayer(1, 90, 90);  // blue, together in a flame of their own
  PutPlayer(2, 300, 300);
  PutPlayer(3, 450, 300);
  P(2).Health = 0;  // one of the red has fallen already
  P(0).Health = 20;
  P(1).Health = 20;
  Frames(1);
  ASSERT_EQ(g.ScreenState, Screen::ssPlay) << "one of each team stands";
  PlaceFlame(g, 3, 3, 0);  // blue's own flame
  Frames(1);
  ASSERT_EQ(g.ScreenState, Screen::ssRoundResult);
  EXPECT_EQ(g.Battle.RoundWinner, 2);
  const std::array<int32_t, 4> wins = {1, 1, 1, 1};
  EXPECT_EQ(g.Battle.RoundWins, wins);
  EXPECT_EQ(g.Battle.MatchWinner, -1);
}

TEST_F(TeamsTest, TheTeamsAreInThePlayStateOnlyOnceChosen) {
  g.Battle.RoundsToWin = 2;  // a battle's part in the state, without teams
  const std::vector<uint8_t> without = PlayStateBytes(g);
  g.Battle.Teams = kTeamsOneOnThree;
  const std::vector<uint8_t> with = PlayStateBytes(g);
  EXPECT_NE(with, without);
  g.Battle.Teams = kTeamsNone;
  EXPECT_EQ(PlayStateBytes(g), without);
  ASSERT_TRUE(ReadPlayStateBytes(with, g));
  EXPECT_EQ(g.Battle.Teams, kTeamsOneOnThree);
  // A teams byte the game does not know is refused, and nothing changes.
  std::vector<uint8_t> bad = with;
  bad.back() = kTeamChoices;
  EXPECT_FALSE(ReadPlayStateBytes(bad, g));
  EXPECT_EQ(g.Battle.Teams, kTeamsOneOnThree);
}

}  // namespace
}  // namespace vt::testing
