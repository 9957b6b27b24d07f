/*
 * Checks one player's share of a frame: walking, animation, laying bombs, taking prizes and
 * reaching the gate. Most tests place a player, hold keys and call UpdatePlayer for one slot, so
 * fuses, enemies and the slide do not run in between. Held keys stay down over repeated calls
 * until the keyboard is cleared. The prize tests call TakePrize directly, and the lottery is
 * compared with a second generator on the same seed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/play_fixture.h"

namespace vt::testing {
namespace {

class PlayersTest : public PlayTest {};

TEST_F(PlayersTest, WalkingStopsWhereTheProbeRoundsOntoAWall) {
  // Speed 50 is 2 pixels a frame; the probe lies 12 pixels ahead and rounds halves to even.
  struct Case {
    int key;
    int wallColumn;
    // At 62 the probe is at 74, and 74 / 30 = 2.47 is still column 2, so the player steps on to 64
    // and stops there. Going left, 58 - 12 = 46 gives 1.53, still column 2, so the last step ends
    // at 56.
    std::vector<int> xs;  // X after each frame
  } cases[] = {
      {kRight, 3, {62, 64, 64, 64}},  // 64 + 12 = 76 rounds to column 3
      {kLeft, 1, {58, 56, 56, 56}},   // 56 - 12 = 44 rounds to column 1
  };
  for (const Case& k : cases) {
    g.ArenaMap.fill(Tile::tcEmpty);
    Cell(k.wallColumn, 2, Tile::tcWall);
    PutPlayer(0, 60, 60);
    P(0).WalkCounter = 0;
    g.Keyboard.Clear();
    Hold(k.key);
    for (size_t i = 0; i < k.xs.size(); i++) {
      UpdatePlayer(g, 0);
      EXPECT_EQ(P(0).X, k.xs[i]) << "key " << k.key << " frame " << i;
      EXPECT_EQ(P(0).Y, 60);
    }
  }
}

TEST_F(PlayersTest, HeldKeyWalksThirtyFramesThenStandsOne) {
  PutPlayer(0, 0, 60);
  Hold(kRight);
  Hold(kUp);  // right wins over up
  std::vector<int> steps;
  std::vector<double> patterns;
  for (int i = 0; i < 62; i++) {
    const int before = P(0).X;
    UpdatePlayer(g, 0);
    steps.push_back(P(0).X - before);
    patterns.push_back(P(0).Sprite->AnimPos);
  }
  for (int i = 0; i < 62; i++) {
    // One cycle is 31 frames, 30 steps of 2 pixels and one stand, so frames 30 and 61 are the
    // still ones.
    EXPECT_EQ(steps[static_cast<size_t>(i)], i == 30 || i == 61 ? 0 : 2) << "frame " << i;
  }
  EXPECT_EQ(P(0).Y, 60);
  EXPECT_EQ(P(0).Direction, 3);
  // Counter 5, 15, 25 give patterns 0, 2, 2: halves go to even.
  EXPECT_EQ(patterns[4], 0);
  // The pattern is the counter divided by 10 and rounded; patterns[i] belongs to counter i + 1, so
  // patterns[29] is 30 / 10 = 3.
  EXPECT_EQ(patterns[14], 2);
  EXPECT_EQ(patterns[24], 2);
  EXPECT_EQ(patterns[29], 3);
}

TEST_F(PlayersTest, WalkingPatternsFollowTheDirection) {
  struct Case {
    int key;
    int base;
  } cases[] = {{kUp, 5}, {kDown, 15}, {kLeft, 10}, {kRight, 0}};
  for (const Case& k : cases) {
    PutPlayer(0, 150, 150);
    // The frame raises the counter to 20, which gives pattern 2 within the direction's own group;
    // the groups start five pictures apart.
    P(0).WalkCounter = 19;
    g.Keyboard.Clear();
    Hold(k.key);
    UpdatePlayer(g, 0);
    EXPECT_EQ(P(0).Sprite->AnimPos, k.base + 2) << k.key;
  }
}

TEST_F(PlayersTest, BombKeyLaysOneBombEveryTenFramesUntilNoneAreLeft) {
  PutPlayer(0, 44, 46);  // tile (1, 2) after rounding (1.47, 1.53)
  P(0).BombsLeft = 3;
  Hold(kCtrl);
  std::vector<int> laid;
  for (int i = 0; i < 40; i++) {
    const int before = ActiveBombs();
    UpdatePlayer(g, 0);
    if (ActiveBombs() > before) laid.push_back(i);
  }
  // Frame 30 would be the next turn, but the three bombs are used up.
  EXPECT_EQ(laid, (std::vector<int>{0, 10, 20}));
  EXPECT_EQ(P(0).BombsLeft, 0);
  // All three bombs lie on the same tile, so a bomb already there does not stop the next. Their
  // fuses are still full after 40 calls because UpdatePlayer does not count them down.
  for (int b = 0; b < 3; b++) {
    EXPECT_EQ(g.BombSlot[static_cast<size_t>(b)].Sprite->X, 30 + ArenaLeft);
    EXPECT_EQ(g.BombSlot[static_cast<size_t>(b)].Sprite->Y, 60);
    EXPECT_EQ(g.BombSlot[static_cast<size_t>(b)].Fuse, kBombFuse);
  }
}

TEST_F(PlayersTest, FullBombPoolLaysNothingAndTakesNothing) {
  for (BombSlotRecord& b : g.BombSlot) b.Active = 1;
  PutPlayer(0, 60, 60);
  P(0).BombsLeft = 2;
  Hold(kCtrl);
  UpdatePlayer(g, 0);
  EXPECT_EQ(P(0).BombsLeft, 2);
  // A press that lays nothing must not start the ten-frame wait either.
  EXPECT_EQ(P(0).BombCooldown, 0);
}

TEST_F(PlayersTest, OutPlayerIsHalfTransparentAndDeaf) {
  PutPlayer(0, 60, 60);
  P(0).Health = 0;
  P(0).ShieldTimer = 40;
  Hold(kRight);
  Hold(kCtrl);
  UpdatePlayer(g, 0);
  EXPECT_EQ(P(0).X, 60);
  EXPECT_EQ(P(0).Sprite->Alpha, 125);
  // The shield is dropped at once, not counted down from 40 to 39.
  EXPECT_EQ(P(0).ShieldTimer, 0);
  EXPECT_EQ(ActiveBombs(), 0);
}

TEST_F(PlayersTest, PrizeKinds) {
  struct Case {
    Prize kind;
    // A health prize adds half of the character's Health, with halves rounded to even, and the sum
    // may exceed the character's own value: 100 + 50 = 150 against 101.
    int characterHealth;
    int health, shield;  // after taking
  } cases[] = {
      {Prize::pkHealth, 101, 150, 0},  // round(50.5) = 50
      {Prize::pkHealth, 103, 152, 0},  // round(51.5) = 52
      {Prize::pkShield, 100, 100, 100},
  };
  for (const Case& k : cases) {
    P(0).Health = 100;
    P(0).ShieldTimer = 0;
    P(0).Character.Health = k.characterHealth;
    g.PrizePresent = 1;
    g.PrizeKind = k.kind;
    TakePrize(g, 0);
    EXPECT_EQ(P(0).Health, k.health) << CodeNumber(k.kind);
    EXPECT_EQ(P(0).ShieldTimer, k.shield) << CodeNumber(k.kind);
    EXPECT_EQ(g.PrizePresent, 0);
  }
}

TEST_F(PlayersTest, LotteryDrawsHealthForTakerAndLivingEnemiesThenShields) {
  for (uint64_t i = 1; i <= 40; i++) {
    const uint64_t seed = i * 0x9E3779B97F4A7C15ULL;
    for (int e = 0; e < 6; e++) E(e).Alive = e % 2;  // 1, 3, 5 alive
    for (EnemySlotRecord& en : g.EnemySlot) {
      en.Health = 7;
      en.ShieldTimer = 0;
    }
    for (PlayerSlotRecord& pl : g.PlayerSlot) pl.ShieldTimer = 0;
    g.Random.Seed(seed);
    // This generator must draw in the same order as TakePrize: the taker's Health, one for each
    // living enemy by rising slot, then who gets the shields.
    Rng expect;
    expect.Seed(seed);
    g.PrizeKind = Prize::pkLottery;
    g.PrizePresent = 1;
    TakePrize(g, 0);
    // The draw of 0 to 199 replaces the old Health and is not added to it, so the lottery can also
    // take Health away.
    EXPECT_EQ(P(0).Health, expect.Random(200));
    for (int e : {1, 3, 5}) EXPECT_EQ(E(e).Health, expect.Random(100));
    EXPECT_EQ(E(0).Health, 7);
    // Draws 0 to 50 shield all four player slots, 51 chances in 100; the rest shield enemies.
    const bool players = expect.Random(100) <= 50;
    for (int p = 0; p < 4; p++) EXPECT_EQ(P(p).ShieldTimer, players ? 150 : 0);
    // The first four enemy slots, alive or not, and no others.
    for (int e = 0; e < 6; e++) EXPECT_EQ(E(e).ShieldTimer, !players && e < 4 ? 150 : 0);
  }
}

TEST_F(PlayersTest, OnlyTheLowerSlotTakesASharedPrize) {
  P(1).Present = 1;
  P(1).Health = 100;
  PutPlayer(0, 90, 90);
  PutPlayer(1, 90, 90);
  g.PrizeSprite->X = 90 + ArenaLeft + 15;  // the centre lies on the square's left edge
  g.PrizeSprite->Y = 90;
  g.PrizePresent = 1;
  g.PrizeKind = Prize::pkShield;
  // Slot 0 is updated first and clears PrizePresent, so slot 1, on the same spot, finds nothing to
  // take.
  UpdatePlayer(g, 0);
  UpdatePlayer(g, 1);
  EXPECT_EQ(P(0).ShieldTimer, 99);  // 100, then the frame's countdown
  EXPECT_EQ(P(1).ShieldTimer, 0);
  EXPECT_EQ(g.PrizePresent, 0);
}

TEST_F(PlayersTest, ReachingTheGateEndsTheLevel) {
  PutPlayer(0, 120, 150);
  // The gate's X includes ArenaLeft while the player's does not, so these two positions coincide.
  g.GateSprite->X = 120 + ArenaLeft;
  g.GateSprite->Y = 150;
  UpdatePlayer(g, 0);
  EXPECT_EQ(g.ScreenState, Screen::ssLevelResult);
}

}  // namespace
}  // namespace vt::testing
