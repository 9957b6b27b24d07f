// The battle's rules: chains, the end of a round, the closing arena.
#include "arena/battle.h"

#include <set>
#include <utility>

#include "flow/battle_flow.h"
#include "state/play_state.h"
#include "support/play_fixture.h"

namespace vt::testing {
namespace {

class BattleTest : public PlayTest {
 protected:
  BattleTest() {
    g.GameMode = Mode::gmBattle;
    g.Battle.Round = 1;
  }
  BombSlotRecord& Bomb(int i) { return g.BombSlot[static_cast<size_t>(i)]; }
};

// Two bombs two tiles apart, the first laid 30 frames before the second: its flames reach
// the second. A chain in the battle only; in the other modes the second keeps ticking.
TEST_F(BattleTest, FlamesSetOffTheBombsTheyReachInTheBattleOnly) {
  const struct {
    Mode mode;
    bool chain;
  } cases[] = {{Mode::gmCampaign, false},
               {Mode::gmRandom, false},
               {Mode::gmArcade, false},
               {Mode::gmBattle, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(CodeNumber(c.mode));
    g.GameMode = c.mode;
    g.LevelNumber = 3;  // three tiles of reach outside the battle, two in it
    for (BombSlotRecord& b : g.BombSlot) b.Active = 0;
    for (FlameSlotRecord& f : g.FlameSlot) f.Life = 0;
    ASSERT_TRUE(LayBomb(g, 0, 5, 5));
    for (int i = 0; i < 30; i++) UpdateBombs(g);
    ASSERT_TRUE(LayBomb(g, 0, 7, 5));
    int frame = 0;
    while (Bomb(0).Active && frame < 100) {
      UpdateBombs(g);
      UpdateFlames(g);
      frame++;
    }
    ASSERT_EQ(frame, kBombFuse - 30 + 1);
    // In the battle the second one bursts in the same frame, its own cross burning.
    EXPECT_EQ(Bomb(1).Active == 0, c.chain);
    EXPECT_EQ(FlameTiles().count({9, 5}) == 1, c.chain);
    if (!c.chain) {
      EXPECT_GT(Bomb(1).Fuse, 0);
    }
  }
}

// A chain also reaches back: a bomb of a lower slot caught by a later bomb's flames bursts in
// the next frame.
TEST_F(BattleTest, ABombOfALowerSlotCaughtByAChainBurstsTheNextFrame) {
  ASSERT_TRUE(LayBomb(g, 0, 7, 5));
  ASSERT_TRUE(LayBomb(g, 0, 5, 5));
  Bomb(1).Fuse = 0;
  UpdateBombs(g);
  EXPECT_EQ(Bomb(1).Active, 0);
  EXPECT_EQ(Bomb(0).Active, 1);
  UpdateBombs(g);
  EXPECT_EQ(Bomb(0).Active, 0);
}

// The last two standing fall to the same flame: nobody wins the round. One of them alone:
// the other wins it.
TEST_F(BattleTest, LastTwoFallingInOneFrameIsADraw) {
  const struct {
    bool bothInFlame;
    int winner;
  } cases[] = {{true, -1}, {false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bothInFlame);
    g.ScreenState = Screen::ssPlay;
    g.Battle.RoundWins = {};
    g.Battle.RoundWinner = 7;
    for (FlameSlotRecord& f : g.FlameSlot) f.Life = 0;
    for (int p = 0; p < 2; p++) {
      P(p).Present = 1;
      P(p).Health = 20;  // a flame takes 30
      P(p).ShieldTimer = 0;
    }
    PutPlayer(0, 90, 90);
    if (c.bothInFlame) {
      PutPlayer(1, 90, 90);
    } else {
      PutPlayer(1, 300, 300);
    }
    PlaceFlame(g, 3, 3, 0);
    Frames(1);
    EXPECT_EQ(g.ScreenState, Screen::ssRoundResult);
    EXPECT_EQ(g.Battle.RoundWinner, c.winner);
    const std::array<int32_t, 4> wins = {0, c.winner == 1 ? 1 : 0, 0, 0};
    EXPECT_EQ(g.Battle.RoundWins, wins);
    EXPECT_EQ(g.Battle.MatchWinner, -1) << "three rounds to win";
  }
}

TEST_F(BattleTest, PickUpsFromBlownBricksInTheBattleOnly) {
  const struct {
    Mode mode;
    int expectAtLeast;
  } cases[] = {{Mode::gmCampaign, 0}, {Mode::gmBattle, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(CodeNumber(c.mode));
    g.GameMode = c.mode;
    g.Battle.PickUps = {};
    int left = 0;
    // Forty bricks blown in a row: about sixteen pick-ups in the battle, none elsewhere.
    for (int i = 0; i < 40; i++) {
      Cell(i % 20, i / 20, Tile::tcBrick);
      DestroyBrick(g, i % 20, i / 20);
    }
    for (PickUp k : g.Battle.PickUps) left += k != PickUp::puNone;
    if (c.expectAtLeast == 0) {
      EXPECT_EQ(left, 0);
    } else {
      EXPECT_GE(left, 5);
      EXPECT_LE(left, 30);
    }
  }
}

// What each pick-up gives, and that it is used up.
TEST_F(BattleTest, APlayerTakesThePickUpUnderItsCentre) {
  const struct {
    PickUp kind;
    int bombs, reach, speed, health, shield;
  } cases[] = {
      {PickUp::puBomb, 2, 0, 0, 100, 0},     {PickUp::puReach, 1, 1, 0, 100, 0},
      {PickUp::puSpeed, 1, 0, 1, 100, 0},    {PickUp::puHealth, 1, 0, 0, 150, 0},
      {PickUp::puShield, 1, 0, 0, 100, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CodeNumber(c.kind));
    g.Battle = BattleState{};
    P(0).BombsLeft = 1;
    P(0).Health = 100;
    P(0).Character.Health = 100;
    P(0).ShieldTimer = 0;
    PutPlayer(0, 95, 65);  // centre (110, 80): cell (3, 2)
    g.Battle.PickUps[3 * kPlayfieldRows + 2] = c.kind;
    TakePickUp(g, 0);
    EXPECT_EQ(P(0).BombsLeft, c.bombs);
    EXPECT_EQ(g.Battle.ExtraReach[0], c.reach);
    EXPECT_EQ(g.Battle.ExtraSpeed[0], c.speed);
    EXPECT_EQ(P(0).Health, c.health);
    EXPECT_EQ(P(0).ShieldTimer, c.shield);
    EXPECT_EQ(g.Battle.PickUps[3 * kPlayfieldRows + 2], PickUp::puNone);
  }
}

// Escape gives the match up: straight to the menu, the match forgotten, the choices kept.
TEST_F(BattleTest, EscapeEndsTheMatchAtTheMainMenu) {
  g.Battle.RoundsToWin = 5;
  g.Battle.Arena = 13;
  g.Battle.RoundWins = {1, 2, 0, 0};
  g.Battle.PickUps[10] = PickUp::puBomb;
  P(1).Present = 1;
  Hold(kEscape);
  Frames(1);
  EXPECT_EQ(g.ScreenState, Screen::ssMainMenu);
  BattleState expected;
  expected.RoundsToWin = 5;
  expected.Arena = 13;
  EXPECT_EQ(g.Battle, expected);
}

TEST(BattleClosing, EveryCellOnceRimFirst) {
  std::set<std::pair<int, int>> cells;
  for (int n = 0; n < kBattleCells; n++) {
    int c = -1, r = -1;
    ClosingCell(n, c, r);
    ASSERT_TRUE(c >= 0 && c < kPlayfieldColumns && r >= 0 && r < kPlayfieldRows) << n;
    cells.insert({c, r});
    // The rim's 66 cells come first.
    const bool rim = c == 0 || r == 0 || c == kPlayfieldColumns - 1 || r == kPlayfieldRows - 1;
    EXPECT_EQ(rim, n < 66) << n;
  }
  EXPECT_EQ(cells.size(), static_cast<size_t>(kBattleCells));
}

// Players who never move are ended by the walls: every round, for two to four players and
// arenas of several seeds, ends within the closing time, with the last one standing the
// winner.
class BattleRoundTest : public GameTest {};

TEST_F(BattleRoundTest, TheClosingWallsEndEveryRound) {
  const int bound = kCloseAfterFrames + kBattleCells * kWallEvery + 1;
  for (int players = 2; players <= 4; players++) {
    for (uint64_t seed : {1u, 77u, 2024u}) {
      SCOPED_TRACE("players " + std::to_string(players) + ", seed " + std::to_string(seed));
      host.clockMs = seed;
      g.GameMode = Mode::gmBattle;
      for (int p = 0; p < kPlayerSlots; p++)
        g.PlayerSlot[static_cast<size_t>(p)].Present = p < players;
      StartMatch(g);
      ASSERT_EQ(g.ScreenState, Screen::ssPlay);
      int frames = 0;
      while (g.ScreenState == Screen::ssPlay && frames < bound) {
        g.Canvas.ClearLog();
        PlayFrame(g);
        frames++;
      }
      EXPECT_EQ(g.ScreenState, Screen::ssRoundResult);
      EXPECT_GE(frames, kCloseAfterFrames);
      int last = -1;
      EXPECT_EQ(StandingPlayers(g, last), 1);
      EXPECT_EQ(g.Battle.RoundWinner, last);
    }
  }
}

}  // namespace
}  // namespace vt::testing
