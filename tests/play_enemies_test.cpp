#include <gtest/gtest.h>

#include <vector>

#include "support/play_fixture.h"

namespace vt::testing {
namespace {

class EnemiesTest : public PlayTest {
 protected:
  EnemiesTest() {
    for (EnemySlotRecord& en : g.EnemySlot) {
      en.Character.Speed = 25;  // one pixel a frame
      en.Character.Power = 10;
      en.Character.Health = 10;
    }
  }
};

TEST_F(EnemiesTest, WalksUntilBlockedThenReverses) {
  struct Case {
    const char* what;
    Tile tile;  // set at (6, 2), or a bomb there when 255
    int furthestX;
  } cases[] = {
      {"wall", Tile::tcWall, 149},    // probe 149 + 16 = 165 rounds (5.5) to column 6
      {"brick", Tile::tcBrick, 149},  //
      {"bomb", Tile{255}, 154},       // the bomb covers 20 px right of its tile
  };
  for (const Case& k : cases) {
    g.ArenaMap.fill(Tile::tcEmpty);
    for (BombSlotRecord& b : g.BombSlot) b.Active = 0, b.Fuse = 0, b.Sprite->Y = 500;
    if (k.tile == Tile{255}) {
      ASSERT_TRUE(LayBomb(g, 0, 6, 2));
    } else {
      Cell(6, 2, k.tile);
    }
    Cell(0, 2, Tile::tcWall);
    PutEnemy(0, 60, 60, 1);
    double furthest = 0;
    std::vector<uint8_t> dirs;
    for (int i = 0; i < 300; i++) {
      UpdateEnemy(g, 0);
      furthest = std::max(furthest, E(0).X);
      if (dirs.empty() || dirs.back() != E(0).Direction) dirs.push_back(E(0).Direction);
    }
    EXPECT_EQ(furthest, k.furthestX) << k.what;
    EXPECT_EQ(E(0).Y, 60) << k.what;
    // Right, left at the obstacle, right again at the wall of column 0.
    EXPECT_EQ(dirs, (std::vector<uint8_t>{1, 3, 1})) << k.what;
  }
}

TEST_F(EnemiesTest, TurnsTowardAPlayerInItsBandWhateverLiesBetween) {
  struct Case {
    const char* what;
    int p0x, p0y;    // player 0
    int p1x, p1y;    // player 1 (-1: far away)
    bool p1Present;  // player 1 takes part
    bool wallBelow;  // a wall at (2, 3), right below the enemy
    uint8_t want;
  } cases[] = {
      {"below in column band", 78, 400, -1, -1, true, false, 2},
      {"above in column band", 42, 0, -1, -1, true, false, 0},
      {"below, blocked ahead: reversed", 78, 400, -1, -1, true, true, 0},
      {"right in row band", 400, 40, -1, -1, true, false, 1},
      {"left in row band", 0, 80, -1, -1, true, false, 3},
      {"both bands: the row wins", 65, 65, -1, -1, true, false, 1},
      {"later player wins", 60, 400, 400, 60, true, false, 1},
      {"later player wins again", 400, 60, 60, 0, true, false, 0},
      {"just outside the column band", 81, 400, -1, -1, true, false, 1},
      // An absent slot's figure is held below the arena; nobody is there to turn to.
      {"absent slot held below, in the column band", 400, 300, 60, 500, false, false, 1},
      {"absent later slot does not win", 60, 400, 400, 60, false, false, 2},
  };
  for (const Case& k : cases) {
    g.ArenaMap.fill(Tile::tcEmpty);
    Cell(2, 5, Tile::tcWall);  // walls between do not hide a player
    if (k.wallBelow) Cell(2, 3, Tile::tcWall);
    PutPlayer(0, k.p0x, k.p0y);
    P(1).Present = k.p1Present;
    if (k.p1x >= 0) {
      PutPlayer(1, k.p1x, k.p1y);
    } else {
      PutPlayer(1, 570, 420);
    }
    PutEnemy(0, 60, 60, 1);
    EnemyChooseDirection(g, 0);
    EXPECT_EQ(E(0).Direction, k.want) << k.what;
  }
}

TEST_F(EnemiesTest, TouchHurtsPresentPlayersWithoutShield) {
  struct Case {
    bool present;
    int health, shield;
    int wantHealth, wantShield;
  } cases[] = {
      {true, 100, 0, 90, 60},
      {true, 0, 0, -10, 60},  // an out player is still hurt
      {true, 100, 3, 100, 3},
      {false, 100, 0, 100, 0},
  };
  for (const Case& k : cases) {
    P(0).Present = k.present;
    P(0).Health = k.health;
    P(0).ShieldTimer = k.shield;
    PutPlayer(0, 100, 100);
    PutEnemy(0, 85, 115);  // the player's centre (115, 115) on the enemy's top-right corner
    UpdateEnemy(g, 0);
    EXPECT_EQ(P(0).Health, k.wantHealth) << k.present << k.health << k.shield;
    EXPECT_EQ(P(0).ShieldTimer, k.wantShield) << k.present << k.health << k.shield;
  }
}

TEST_F(EnemiesTest, ShieldedPlayerWalksThroughAndIsHurtAgainWhenItEnds) {
  PutPlayer(0, 150, 150);
  P(0).ShieldTimer = 0;
  E(0).Character.Speed = 0;  // stands, but still hurts
  PutEnemy(0, 150, 150);
  std::vector<int> hurt;
  for (int frame = 1; frame <= 130; frame++) {
    const int before = P(0).Health;
    Frames(1);
    if (P(0).Health < before) hurt.push_back(frame);
  }
  EXPECT_EQ(hurt, (std::vector<int>{1, 61, 121}));
  EXPECT_EQ(E(0).X, 150);
}

TEST_F(EnemiesTest, DeathInArcadeRespawnsAtOnce) {
  g.GameMode = Mode::gmArcade;
  PutEnemy(2, 150, 150);
  E(2).Health = 0;
  UpdateEnemy(g, 2);
  EXPECT_EQ(E(2).Alive, 1);
  EXPECT_EQ(E(2).Health, E(2).Character.Health);
  EXPECT_EQ(g.CrumbleSlot[0].Remaining, 40);
  EXPECT_EQ(E(2).Sprite->X, 150 + ArenaLeft);  // moves to its new place next frame
}

TEST_F(EnemiesTest, DeadSlotIsParked) {
  E(4).Alive = 0;
  E(4).Sprite->Y = 100;
  UpdateEnemy(g, 4);
  EXPECT_EQ(E(4).Sprite->Y, 500);
}

}  // namespace
}  // namespace vt::testing
