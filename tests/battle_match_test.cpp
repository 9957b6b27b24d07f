// A whole battle on the runner: a match of people pressing keys at random ends with one winner
// within a bound of frames, and its recording plays back to the same hashes at every round's
// end and at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "arena/battle.h"
#include "headless/runner.h"
#include "replay/format.h"
#include "state/play_state.h"
#include "support/data_copy.h"

namespace vt::testing {
namespace {

namespace fs = std::filesystem;

// A round lasts at most this long: the closing time, then a wall on every cell.
constexpr int kRoundBound = kCloseAfterFrames + kBattleCells * kWallEvery;

// Setup with `players` slots on, each a person (0) or a computer player of the strength in
// `computers` (1..3, slot by slot), the battle mode, `roundsToWin` rounds to win, and the start.
std::string BattleStart(int players, int roundsToWin, const std::vector<int>& computers = {}) {
  std::ostringstream s;
  s << "activate\nframes 3\nmouse 320 300\nbutton left down\nbutton left up\nframes 70\n"
       "mouse 135 100\nbutton left down\nframes 1\nbutton left up\nmouse 600 300\nframes 90\n";
  for (int p = 0; p < players; p++)
    s << "mouse " << 90 + 150 * p << " 110\nbutton left down\nbutton left up\n";
  s << "frames 2\n";  // the person / computer buttons come under the panels
  for (size_t p = 0; p < computers.size(); p++) {
    for (int i = 0; i < computers[p]; i++)
      s << "mouse " << 90 + 150 * p << " 133\nbutton left down\nbutton left up\n";
  }
  for (int i = 0; i < 3; i++) s << "mouse 325 40\nbutton left down\nbutton left up\n";
  s << "frames 2\n";  // the battle row comes with the battle mode's first frame
  // The rounds button steps back from three with the right button.
  for (int i = roundsToWin; i < 3; i++) s << "mouse 390 300\nbutton right down\nbutton right up\n";
  s << "frames 3\nmouse 325 468\nbutton left down\nframes 1\nbutton left up\nmouse 600 300\n";
  return s.str();
}

// Random presses of the four players' default keys for at least `frames` frames, then a click
// (the round result's). No Escape: that would end the match.
std::string RandomKeys(unsigned seed, int frames) {
  static const int kKeys[] = {38, 40, 37, 39, 17, 87,  83,  65,  68,  16,
                              73, 75, 74, 76, 18, 104, 101, 100, 102, 96};
  std::mt19937 r(seed);
  std::ostringstream s;
  bool held[256] = {};
  for (int done = 0; done < frames;) {
    if (r() % 3 == 0) {
      const int k = kKeys[r() % 20];
      s << "key " << k << (held[k] ? " up\n" : " down\n");
      held[k] = !held[k];
    } else {
      const int n = 1 + static_cast<int>(r() % 12);
      s << "frames " << n << "\n";
      done += n;
    }
  }
  for (int k = 0; k < 256; k++) {
    if (held[k]) s << "key " << k << " up\n";
  }
  s << "frames 2\nbutton left down\nbutton left up\n";
  return s.str();
}

class BattleOnData : public ::testing::Test {
 protected:
  fs::path data() const { return copy_.data(); }

  DataCopy copy_;
};

TEST_F(BattleOnData, AMatchOfPeopleEndsWithOneWinnerAndPlaysBackToTheSameHashes) {
  const struct {
    uint64_t seed;
    int players, roundsToWin;
  } cases[] = {{31, 2, 2}, {32, 4, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    headless::Runner r(c.seed, data().string());
    r.Record();
    ASSERT_EQ(r.Start(), "");
    r.SetDrawing(false);
    ASSERT_EQ(r.RunScript(BattleStart(c.players, c.roundsToWin)), "");
    ASSERT_EQ(r.game().ScreenState, Screen::ssPlay);
    const int64_t start = r.FramesRun();
    // Every chunk outlasts a round, so each click leads on; draws may add rounds.
    const int maxRounds = 3 * c.roundsToWin + 3;
    int rounds = 0;
    while (r.game().ScreenState != Screen::ssMatchResult && rounds < maxRounds) {
      ASSERT_EQ(
          r.RunScript(RandomKeys(static_cast<unsigned>(c.seed * 100 + rounds), kRoundBound + 10)),
          "");
      rounds++;
    }
    ASSERT_EQ(r.game().ScreenState, Screen::ssMatchResult);
    EXPECT_LE(r.FramesRun() - start, int64_t{maxRounds} * (kRoundBound + 40));
    const BattleState& b = r.game().Battle;
    ASSERT_GE(b.MatchWinner, 0);
    for (int p = 0; p < kPlayerSlots; p++) {
      const int wins = b.RoundWins[static_cast<size_t>(p)];
      EXPECT_EQ(wins == c.roundsToWin, p == b.MatchWinner) << "player " << p;
      if (p >= c.players) {
        EXPECT_EQ(wins, 0);
      }
    }
    const int played = b.Round;
    // The result's click: the menu, where the recorded game ends.
    ASSERT_EQ(r.RunScript("button left down\nbutton left up\nframes 2\n"), "");
    EXPECT_EQ(r.game().ScreenState, Screen::ssMainMenu);
    const uint64_t recorded = PlayStateHash(r.game());
    const std::vector<uint8_t> file = r.RecordedFile();
    const Outcome<replay::Replay> read = replay::ReadReplay(file, KeyboardState::kCodeCount);
    ASSERT_TRUE(read) << read.Message();
    const replay::Replay& replay = *read;
    headless::Runner again(std::nullopt, data().string());
    again.SetDrawing(false);
    std::string log;
    EXPECT_EQ(again.PlayReplay(replay, true, log), "") << log;
    EXPECT_EQ(PlayStateHash(again.game()), recorded);
    // A hash at every round's end, and all of them the same.
    EXPECT_NE(log.find("level end " + std::to_string(played) + " "), std::string::npos) << log;
    EXPECT_EQ(log.find("differs"), std::string::npos) << log;
  }
}

// Computer players alone: every match ends with one winner within the bound, and its
// recording plays back to the same hashes.
TEST_F(BattleOnData, AMatchOfComputerPlayersEndsWithOneWinnerAndPlaysBackToTheSameHashes) {
  const struct {
    uint64_t seed;
    std::vector<int> computers;
    int roundsToWin;
  } cases[] = {{41, {3, 3}, 3}, {42, {3, 2, 1}, 2}, {43, {3, 3, 3, 3}, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    const int players = static_cast<int>(c.computers.size());
    headless::Runner r(c.seed, data().string());
    r.Record();
    ASSERT_EQ(r.Start(), "");
    r.SetDrawing(false);
    ASSERT_EQ(r.RunScript(BattleStart(players, c.roundsToWin, c.computers)), "");
    ASSERT_EQ(r.game().ScreenState, Screen::ssPlay);
    // A person's key: the match waits for the clicks below instead of going on by itself.
    ASSERT_EQ(r.RunScript("key 90 tap\nframes 1\n"), "");
    for (int p = 0; p < players; p++)
      EXPECT_EQ(r.game().Computers.Computer[static_cast<size_t>(p)],
                c.computers[static_cast<size_t>(p)]);
    const int64_t start = r.FramesRun();
    const int maxRounds = 3 * c.roundsToWin + 3;
    int rounds = 0;
    while (r.game().ScreenState != Screen::ssMatchResult && rounds < maxRounds) {
      // Frames until the round is over, then the click.
      std::ostringstream chunk;
      chunk << "frames " << kRoundBound + 10 << "\nbutton left down\nbutton left up\n";
      ASSERT_EQ(r.RunScript(chunk.str()), "");
      rounds++;
    }
    ASSERT_EQ(r.game().ScreenState, Screen::ssMatchResult);
    EXPECT_LE(r.FramesRun() - start, int64_t{maxRounds} * (kRoundBound + 20));
    const BattleState& b = r.game().Battle;
    ASSERT_GE(b.MatchWinner, 0);
    EXPECT_LT(b.MatchWinner, players);
    EXPECT_EQ(b.RoundWins[static_cast<size_t>(b.MatchWinner)], c.roundsToWin);
    const int played = b.Round;
    ASSERT_EQ(r.RunScript("button left down\nbutton left up\nframes 2\n"), "");
    const uint64_t recorded = PlayStateHash(r.game());
    const Outcome<replay::Replay> read =
        replay::ReadReplay(r.RecordedFile(), KeyboardState::kCodeCount);
    ASSERT_TRUE(read) << read.Message();
    const replay::Replay& replay = *read;
    headless::Runner again(std::nullopt, data().string());
    again.SetDrawing(false);
    std::string log;
    EXPECT_EQ(again.PlayReplay(replay, true, log), "") << log;
    EXPECT_EQ(PlayStateHash(again.game()), recorded);
    EXPECT_NE(log.find("level end " + std::to_string(played) + " "), std::string::npos) << log;
    EXPECT_EQ(log.find("differs"), std::string::npos) << log;
  }
}

// Computer players alone go on by themselves past the round and match results, a few seconds
// on each, until a person presses a key or a button; the leftovers of play are gone from the
// results and the fallen are whole again on the next setup screen.
TEST_F(BattleOnData, ADemoGoesOnByItselfUntilAPersonActs) {
  headless::Runner r(44, data().string());
  ASSERT_EQ(r.Start(), "");
  ASSERT_EQ(r.RunScript(BattleStart(2, 2, {3, 3})), "");
  ASSERT_EQ(r.game().ScreenState, Screen::ssPlay);
  const Game& g = r.game();
  // A round: no fallen hero keeps a label or stands on the arena.
  std::vector<Screen> seen;
  bool checkedRound = false;
  for (int f = 0; f < 12 * kRoundBound && g.ScreenState != Screen::ssMainMenu; ++f) {
    ASSERT_EQ(r.RunScript("frames 1\n"), "");
    if (seen.empty() || seen.back() != g.ScreenState) seen.push_back(g.ScreenState);
    if (g.ScreenState == Screen::ssPlay) {
      for (const PlayerSlotRecord& pl : g.PlayerSlot) {
        if (pl.Present == 0 || pl.Health > 0) continue;
        EXPECT_EQ(pl.Sprite->Alpha, 0) << "a fallen hero stays on the arena";
        for (const DrawnText& t : g.Canvas.Log()) {
          EXPECT_FALSE(t.Text == std::to_string(pl.Health) && t.X == static_cast<int>(pl.Sprite->X))
              << "a fallen hero's label " << t.Text;
        }
      }
    }
    if (g.ScreenState == Screen::ssRoundResult && !checkedRound) {
      ASSERT_EQ(r.RunScript("frames 2\n"), "");
      checkedRound = true;
      for (const PlayerSlotRecord& pl : g.PlayerSlot) EXPECT_GE(pl.Sprite->Y, kParkedY);
      for (const CrumbleSlotRecord& c : g.CrumbleSlot) EXPECT_GE(c.Sprite->Y, kParkedY);
      EXPECT_LT(g.ArenaSprite->Y, 100) << "the final arena stays behind the round's result";
    }
  }
  ASSERT_EQ(g.ScreenState, Screen::ssMainMenu) << "the demo stopped on its way";
  EXPECT_NE(std::find(seen.begin(), seen.end(), Screen::ssMatchResult), seen.end());
  for (const PlayerSlotRecord& pl : g.PlayerSlot) EXPECT_EQ(pl.Sprite->Alpha, 255);

  // Once a person has pressed a key, a result waits for the click again.
  // The same match again from the menu: setup, and «В БОЙ!» with the choices kept.
  ASSERT_EQ(r.RunScript("frames 70\nmouse 135 100\nbutton left down\nframes 1\nbutton left up\n"
                        "mouse 600 300\nframes 90\nmouse 325 468\nbutton left down\nframes 1\n"
                        "button left up\nmouse 600 300\nkey 90 tap\n"),
            "");
  for (int f = 0; f < 3 * kRoundBound && g.ScreenState == Screen::ssPlay; ++f) {
    ASSERT_EQ(r.RunScript("frames 1\n"), "");
  }
  ASSERT_EQ(g.ScreenState, Screen::ssRoundResult);
  ASSERT_EQ(r.RunScript("frames 300\n"), "");
  EXPECT_EQ(g.ScreenState, Screen::ssRoundResult);
}

}  // namespace
}  // namespace vt::testing
