/*
 * Drives bombs, flames, damage and rewards through the play fixture, checking the game's slots,
 * the map and the sounds recorded in audio. Some tests hold a bomb key and run whole frames, which
 * shows timing and the order of updates within a frame; others call Burst, PlaceFlame or
 * UpdateFlames directly to test one step alone. Positions of figures are in pixels and those of
 * tiles in columns and rows, 30 pixels to a tile, so a figure at (150, 150) stands on tile (5, 5).
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/play_fixture.h"

namespace vt::testing {
namespace {

using Tiles = std::set<std::pair<int, int>>;

class BombsTest : public PlayTest {};

TEST_F(BombsTest, BombLaidInFrameKBurstsInFrameKPlus75IntoFiveFlamesOnLevelOne) {
  PutPlayer(0, 150, 150);
  P(0).ShieldTimer = 500;  // keep the Health number out of it
  Hold(kCtrl);
  Frames(1);
  Hold(kCtrl, false);
  EXPECT_EQ(P(0).BombsLeft, 0);
  EXPECT_EQ(g.BombSlot[0].Fuse, 74);
  audio.effects.clear();
  // The fuse reads 74 after frame 1, so these frames end at frame 75 with the bomb still active;
  // the burst comes in frame 76.
  Frames(74);
  EXPECT_TRUE(FlameTiles().empty());
  EXPECT_EQ(g.BombSlot[0].Active, 1);
  Frames(1);
  EXPECT_EQ(FlameTiles(), (Tiles{{5, 5}, {6, 5}, {5, 6}, {4, 5}, {5, 4}}));
  EXPECT_EQ(g.BombSlot[0].Active, 0);
  EXPECT_EQ(P(0).BombsLeft, 1);
  ASSERT_EQ(audio.effects.size(), 1u);
  EXPECT_GE(audio.effects[0], 1);
  EXPECT_LE(audio.effects[0], 3);
}

TEST_F(BombsTest, ArmsStopAtWallsAndDestroyTheFirstBrick) {
  g.LevelNumber = 3;  // reach 3
  Cell(0, 1, Tile::tcWall);
  Cell(1, 0, Tile::tcWall);
  Cell(3, 1, Tile::tcBrick);
  Cell(4, 1, Tile::tcBrick);
  Burst(1, 1);
  // The walls stop the left and up arms at once. Down runs the full reach of 3, to row 4, while
  // right burns only column 2: the brick in column 3 is cleared but gets no flame.
  EXPECT_EQ(FlameTiles(), (Tiles{{1, 1}, {2, 1}, {1, 2}, {1, 3}, {1, 4}}));
  EXPECT_EQ(TileAt(g, 3, 1), Tile::tcEmpty);
  EXPECT_EQ(TileAt(g, 4, 1), Tile::tcBrick);  // the arm stopped at the first brick
  EXPECT_EQ(TileAt(g, 0, 1), Tile::tcWall);
  EXPECT_EQ(g.ArenaSprite->Chip(3, 1), CodeNumber(Tile::tcEmpty));
  const CrumbleSlotRecord& c = g.CrumbleSlot[0];
  EXPECT_EQ(c.Remaining, 20);
  EXPECT_EQ(c.Duration, 20);
  EXPECT_EQ(c.Sprite->AnimPos, 1);
  EXPECT_EQ(c.Sprite->List, g.ArenaSprite->List);
  EXPECT_EQ(c.Sprite->X, 3 * 30 + ArenaLeft);
  EXPECT_EQ(c.Sprite->Y, 30 + 1);
}

TEST_F(BombsTest, ReachGrowsWithTheLevelRoundingHalvesToEven) {
  // Each row fits level / 2, rounded half to even, plus 1: level 5 gives 2.5, then 2, then 3,
  // where rounding up would give 4.
  struct Case {
    int level, reach;
  } cases[] = {{1, 1}, {2, 2}, {5, 3}, {6, 4}, {10, 6}, {25, 13}};
  for (const Case& k : cases) {
    g.LevelNumber = k.level;
    EXPECT_EQ(FlameReach(g), k.reach) << k.level;
  }
  // An open arena: the arms of a level-25 bomb at (10, 7) reach every edge but one.
  g.LevelNumber = 25;
  Burst(10, 7);
  // Right to 19 (column 20 holds 0 but takes no flame), left to 0, up to 0, down to 14.
  EXPECT_EQ(FlameTiles().size(), 1u + 9 + 10 + 7 + 7);
}

TEST_F(BombsTest, TwoBombsOnOneTileBurstSeparately) {
  PutPlayer(0, 150, 150);
  P(0).BombsLeft = 2;
  P(0).ShieldTimer = 1000;
  Hold(kCtrl);
  Frames(11);  // laid in frames 1 and 11
  Hold(kCtrl, false);
  EXPECT_EQ(ActiveBombs(), 2);
  audio.effects.clear();
  // Ends at frame 85: the bomb of frame 1 burst in frame 76, and its flames did not set off the
  // second on the same tile, which is due in frame 86.
  Frames(74);
  EXPECT_EQ(ActiveBombs(), 1);
  EXPECT_EQ(P(0).BombsLeft, 1);
  Frames(10);
  EXPECT_EQ(ActiveBombs(), 0);
  EXPECT_EQ(P(0).BombsLeft, 2);
  EXPECT_EQ(audio.effects.size(), 2u);
}

TEST_F(BombsTest, BombBelowTheArenaIsHeardButBurnsNothing) {
  P(1).Health = 100;
  // Each player has five bindings, so index 5 starts player 1's.
  g.KeyBindings[5 + actBomb] = 'B';
  Hold('B');
  Frames(76);
  EXPECT_EQ(P(1).BombsLeft, 1);  // laid at Y 500 in frame 1, refunded in frame 76
  EXPECT_TRUE(FlameTiles().empty());
  EXPECT_EQ(audio.effects.size(), 1u);
}

TEST_F(BombsTest, FlameHurtsOncePerSixtyFramesOfShield) {
  PutPlayer(0, 150, 150);
  std::vector<int> hurt;
  for (int frame = 1; frame <= 130; frame++) {
    PlaceFlame(g, 5, 5, 0);  // a flame burns on the player's tile the whole time
    const int before = P(0).Health;
    Frames(1);
    if (P(0).Health != before) {
      EXPECT_EQ(P(0).Health, before - 30);
      hurt.push_back(frame);
    }
  }
  // A hit sets the shield to 60 and it must run out before the next. Three hits take Health from
  // 100 to 10, still above zero, so the third one counts.
  EXPECT_EQ(hurt, (std::vector<int>{1, 61, 121}));
}

TEST_F(BombsTest, FlameDamageNeedsNoShieldAndHealthAboveZero) {
  struct Case {
    int health, shield;
    int wantHealth, wantShield;
  } cases[] = {
      {100, 0, 70, 60}, {20, 0, -10, 60}, {0, 0, 0, 60},  // an out player keeps its Health
      {100, 1, 100, 1}, {-5, 0, -5, 60},
  };
  for (const Case& k : cases) {
    for (FlameSlotRecord& f : g.FlameSlot) f.Life = 0;
    PutPlayer(0, 150, 150);
    P(0).Health = k.health;
    P(0).ShieldTimer = k.shield;
    PlaceFlame(g, 5, 5, 0);
    UpdateFlames(g);
    EXPECT_EQ(P(0).Health, k.wantHealth) << k.health << "/" << k.shield;
    EXPECT_EQ(P(0).ShieldTimer, k.wantShield) << k.health << "/" << k.shield;
  }
}

TEST_F(BombsTest, FlamesTakeTheHighestFreeSlotAndSlotZeroWhenAllBurn) {
  PlaceFlame(g, 1, 1, 0);
  EXPECT_EQ(g.FlameSlot[kFlameSlots - 1].Life, kFlameLife);
  // With every slot burning, the new flame overwrites slot 0.
  for (FlameSlotRecord& f : g.FlameSlot) f.Life = 5;
  P(2).Character.Power = 0x1234;
  PlaceFlame(g, 2, 3, 2);
  EXPECT_EQ(g.FlameSlot[0].Life, kFlameLife);
  EXPECT_EQ(g.FlameSlot[0].Owner, 2);
  // The flame keeps only the low byte of its owner's Power.
  EXPECT_EQ(g.FlameSlot[0].Power, 0x34);
  EXPECT_EQ(g.FlameSlot[0].Sprite->X, 2 * 30 + 20);
  EXPECT_EQ(g.FlameSlot[0].Sprite->Y, 90);
}

TEST_F(BombsTest, KillingAnEnemyRewardsTheOwnerEvenWhenOut) {
  P(0).Health = 0;  // out, but its flame still kills
  P(0).Score = 1000;
  E(3).Character.Power = 10;
  E(3).Character.Speed = 25;
  PutEnemy(3, 150, 150);
  E(3).Health = 20;
  PlaceFlame(g, 5, 5, 0);
  audio.effects.clear();
  Frames(1);
  EXPECT_EQ(P(0).Health, 5);
  // The 250 points equal the enemy's Power times its Speed, 10 * 25.
  EXPECT_EQ(P(0).Score, 1250);
  EXPECT_EQ(E(3).Alive, 0);  // removed by the enemy update of the same frame
  EXPECT_EQ(g.ScreenState, Screen::ssPlay);
  ASSERT_EQ(audio.effects.size(), 1u);
  EXPECT_GE(audio.effects[0], 4);
  EXPECT_LE(audio.effects[0], 6);
  const CrumbleSlotRecord& c = g.CrumbleSlot[0];
  EXPECT_EQ(c.Duration, 40);
  EXPECT_EQ(c.Remaining, 39);  // counted down later in the same frame
  EXPECT_EQ(c.Sprite->List, &g.EnemyList);
  EXPECT_EQ(c.Sprite->X, 150 + ArenaLeft);
}

TEST_F(BombsTest, AWoundedEnemyLivesAndGivesNoReward) {
  PutEnemy(3, 150, 150);
  E(3).Health = 50;
  PlaceFlame(g, 5, 5, 0);
  // Runs the flame step alone, so the shield is read before anything else in a frame could count
  // it down.
  UpdateFlames(g);
  EXPECT_EQ(E(3).Health, 20);
  EXPECT_EQ(E(3).ShieldTimer, 60);
  EXPECT_EQ(P(0).Health, 100);
  EXPECT_EQ(P(0).Score, 0);
}

}  // namespace
}  // namespace vt::testing
