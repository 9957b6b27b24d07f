/*
 * Runs whole play frames, or single rule functions such as UpdateGate, DestroyBrick and DropPrize,
 * and checks what they leave in the game. Each test writes the state it needs straight into g,
 * then reads back tiles, sprites, ScreenState or the canvas log. The gate, level end, title,
 * labels, slide, returning bricks and prizes are covered this way. Tests that loop over cases keep
 * one game throughout, so a case has to reset whatever the one before it may have changed.
 */
#include <gtest/gtest.h>

#include <string>

#include "flow/lifecycle.h"
#include "support/play_fixture.h"

namespace vt::testing {
namespace {

class PlayFrameTest : public PlayTest {
 protected:
  // Gate on (4, 4) under a brick; one enemy alive and about to die.
  void GateLevel() {
    Cell(4, 4, Tile::tcBrick);
    RefreshArenaChips(g);
    // The sprite's X includes the arena's left offset of 20 and its Y has no offset, so tile (4,
    // 4) puts the gate at 140, 120.
    g.GateSprite->X = 4 * 30 + 20;
    g.GateSprite->Y = 4 * 30;
    PutEnemy(0, 300, 300);
    E(0).Health = 0;
  }
};

TEST_F(PlayFrameTest, GateBrickBurstsWhenTheLastEnemyDiesOutsideArcade) {
  struct Case {
    Mode mode;
    bool bursts;
  } cases[] = {{Mode::gmCampaign, true}, {Mode::gmRandom, true}, {Mode::gmArcade, false}};
  for (const Case& k : cases) {
    // An opened tile, a crumble still fading or an enemy still alive from the last case would
    // spoil the next one.
    g.ArenaMap.fill(Tile::tcEmpty);
    for (CrumbleSlotRecord& c : g.CrumbleSlot) c.Remaining = 0;
    for (EnemySlotRecord& en : g.EnemySlot) en.Alive = 0;
    g.GameMode = k.mode;
    GateLevel();
    Frames(1);
    EXPECT_EQ(TileAt(g, 4, 4), k.bursts ? Tile::tcEmpty : Tile::tcBrick) << CodeNumber(k.mode);
    // The chip is the drawn copy of the tile; a burst has to change both, or the brick would stay
    // on screen over an open cell.
    EXPECT_EQ(g.ArenaSprite->Chip(4, 4), CodeNumber(k.bursts ? Tile::tcEmpty : Tile::tcBrick))
        << CodeNumber(k.mode);
    if (k.bursts) {
      EXPECT_EQ(g.GateSprite->Alpha, 255);
      Frames(30);  // and it stays open
      EXPECT_EQ(TileAt(g, 4, 4), Tile::tcEmpty);
    }
  }
}

// The arcade gate follows the same visibility rule: a fresh run used to draw it over its brick
// from the first frame, and after a campaign left with Escape it stayed invisible.
TEST_F(PlayFrameTest, ArcadeGateIsHiddenWhileItsBrickStandsAndNeverBurstsItOpen) {
  g.GameMode = Mode::gmArcade;
  for (EnemySlotRecord& en : g.EnemySlot) en.Alive = 0;  // not even then
  struct Case {
    const char* what;
    int alphaBefore;
    bool brick;
    int wantAlpha;
  } cases[] = {
      {"fresh run, brick standing", 255, true, 0},
      {"left hidden by a campaign, brick blown away", 0, false, 255},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    g.ArenaMap.fill(Tile::tcEmpty);
    Cell(4, 4, k.brick ? Tile::tcBrick : Tile::tcEmpty);
    RefreshArenaChips(g);
    g.GateSprite->X = 4 * 30 + 20;
    g.GateSprite->Y = 4 * 30;
    // Each case starts from the opposite of the Alpha it wants, so a frame that left the gate
    // alone would fail.
    g.GateSprite->Alpha = k.alphaBefore;
    Frames(3);
    EXPECT_EQ(g.GateSprite->Alpha, k.wantAlpha);
    EXPECT_EQ(TileAt(g, 4, 4), k.brick ? Tile::tcBrick : Tile::tcEmpty);
  }
}

TEST_F(PlayFrameTest, GateIsHiddenByItsBrickAndByBombsLeftOfOrBelowIt) {
  GateLevel();
  E(0).Health = 10;  // stays alive: the brick stands
  E(0).Character.Speed = 0;
  Frames(1);
  EXPECT_EQ(g.GateSprite->Alpha, 0);
  // Bombs on the gate's cell, to its left, below it or diagonally up and left at (3, 3) hide it;
  // one to the right at (5, 4) or straight above at (4, 3) does not.
  struct Case {
    int bombC, bombR;
    int alpha;
  } cases[] = {{4, 4, 0}, {3, 4, 0}, {4, 5, 0}, {3, 3, 0}, {5, 4, 255}, {4, 3, 255}};
  for (const Case& k : cases) {
    Cell(4, 4, Tile::tcEmpty);
    for (BombSlotRecord& b : g.BombSlot) b.Active = 0, b.Fuse = 0;
    ASSERT_TRUE(LayBomb(g, 0, k.bombC, k.bombR));
    // UpdateGate is called alone, so nothing else in a frame acts between laying the bomb and the
    // check.
    UpdateGate(g);
    EXPECT_EQ(g.GateSprite->Alpha, k.alpha) << k.bombC << "," << k.bombR;
  }
}

TEST_F(PlayFrameTest, EscapeEndsTheGameAsALostLevelEvenDuringTheSlideIn) {
  g.ArenaSprite->Y = 500;
  P(1).Present = 1;
  PutEnemy(0, 150, 150);
  Hold(kEscape);
  Frames(1);
  EXPECT_EQ(g.ScreenState, Screen::ssLevelResult);
  // All four slots are zeroed, absent players included, and the figures end fully opaque, not at
  // the 125 an out player gets from UpdatePlayer.
  for (int p = 0; p < 4; p++) {
    EXPECT_EQ(P(p).Health, 0);
    EXPECT_EQ(P(p).Sprite->Alpha, 255);
  }
  for (const EnemySlotRecord& en : g.EnemySlot) EXPECT_EQ(en.Sprite->Y, 500);
  Hold(kEscape, false);
  // With every player's Health at 0 the click leads back to the main menu; after a win it starts
  // the next level.
  ScreenClick(g);
  EXPECT_EQ(g.ScreenState, Screen::ssMainMenu);
}

TEST_F(PlayFrameTest, LevelEndsOnceNoPresentPlayerStands) {
  struct Case {
    const char* what;
    // Health below zero counts as out just like zero, and a Health of 1 is enough to play on.
    int health0, health1;
    bool present1;
    bool ends;
  } cases[] = {
      {"the only player is out", 0, 100, false, true},  // an absent player with Health counts not
      {"one of two is out", 0, 100, true, false},
      {"both out", 0, -4, true, true},
      {"alive", 1, 0, false, false},
  };
  for (const Case& k : cases) {
    // A case that ended the level leaves the result screen up, so play is switched back on first.
    g.ScreenState = Screen::ssPlay;
    P(0).Health = k.health0;
    P(1).Health = k.health1;
    P(1).Present = k.present1;
    Frames(1);
    EXPECT_EQ(g.ScreenState, k.ends ? Screen::ssLevelResult : Screen::ssPlay) << k.what;
  }
}

TEST_F(PlayFrameTest, LastPlayerBurnedToZeroEndsTheLevelInTheSameFrame) {
  PutPlayer(0, 150, 150);
  P(0).Health = 30;
  // The player at 150, 150 stands on tile (5, 5), as 150 / 30 = 5. The burn has to come before the
  // frame's check for standing players, or the level would end one frame later.
  PlaceFlame(g, 5, 5, 0);
  Frames(1);
  EXPECT_EQ(P(0).Health, 0);
  EXPECT_EQ(g.ScreenState, Screen::ssLevelResult);
}

TEST_F(PlayFrameTest, LevelTitleByMode) {
  struct Case {
    Mode mode;
    int level, world;
    const char* utf8;
    // The title is centred on 320 at 3.9 pixels a character: 16 characters give 62.4, so 320 - 62
    // = 258, and 25 give 97.5, whose half goes to the even 98, so 222. Random levels carry no
    // world name, and arcade shows no title.
    int x;
  } cases[] = {
      {Mode::gmCampaign, 12, 2, "Уровень 12.Бойня", 258},
      {Mode::gmCampaign, 1, 0, "Уровень 1.Деревня", 254},  // 17 characters: 320 - round(66.3)
      {Mode::gmCampaign, 17, 3, "Уровень 17.Странное место", 222},  // 320 - round(97.5),
      {Mode::gmRandom, 40, 4, "Уровень 40", 280},
      {Mode::gmArcade, 25, 4, nullptr, 0},
  };
  for (const Case& k : cases) {
    g.GameMode = k.mode;
    g.LevelNumber = k.level;
    g.WorldIndex = k.world;
    g.ArenaSprite->Y = 3.5;  // title Y is round(ArenaTop): 4
    Frames(1);
    int titles = 0;
    for (const DrawnText& t : g.Canvas.Log()) {
      // Searching backwards from position 0 can match only at the start of the text. Counting the
      // matches also catches a title drawn twice.
      if (t.Text.rfind(U("Уровень"), 0) == 0) {
        titles++;
        EXPECT_EQ(t.Text, U(k.utf8));
        EXPECT_EQ(t.X, k.x) << k.utf8;
        EXPECT_EQ(t.Y, 3) << k.utf8;  // the slide moved it to 3.05 first
      }
    }
    EXPECT_EQ(titles, k.utf8 ? 1 : 0) << CodeNumber(k.mode);
  }
}

TEST_F(PlayFrameTest, HealthNumbersAndBombLabelsSitOnTheirFigures) {
  PutPlayer(0, 90, 120);
  P(0).Health = 77;
  Cell(6, 6, Tile::tcEmpty);
  ASSERT_TRUE(LayBomb(g, 0, 6, 6));
  g.BombSlot[60].Active = 1;  // past the first 51 slots: no label
  g.BombSlot[60].Fuse = 50;
  g.BombSlot[60].Sprite->X = 300;
  g.BombSlot[60].Sprite->Y = 300;
  Frames(1);
  // Both texts carry the left offset of 20: the player's 90 becomes 110, and the bomb in column 6
  // is at 6 * 30 + 20 = 200.
  EXPECT_TRUE(DrawnAt("77", 110, 120));
  EXPECT_TRUE(DrawnAt("0", 200, 180));
  EXPECT_FALSE(DrawnAt("0", 300, 300));
  // In arcade mode a brick may appear under a bomb; its label tells.
  Cell(6, 6, Tile::tcBrick);
  Frames(1);
  EXPECT_TRUE(DrawnAt("1", 200, 180));
}

TEST_F(PlayFrameTest, FiguresFollowTheirPlayersAndAbsentOnesAreHeldBelow) {
  g.ArenaSprite->Y = 500;
  PutPlayer(0, 90, 120);
  P(2).Y = 60;
  P(2).Sprite->Y = 760;
  Frames(1);
  // A slide step is a tenth of Y plus 0.1: 500 / 10 + 0.1 = 50.1. The player's figure is placed
  // after the step, so it already uses the new top of 449.9.
  EXPECT_DOUBLE_EQ(g.ArenaSprite->Y, 500 - 50.1);
  EXPECT_DOUBLE_EQ(P(0).Sprite->X, 110);
  EXPECT_DOUBLE_EQ(P(0).Sprite->Y, 120 + 449.9);
  // An absent player's own Y is forced to 500, while the sprite keeps the Y it had.
  EXPECT_EQ(P(2).Y, 500);
  EXPECT_EQ(P(2).Sprite->Y, 760);
  Frames(59);
  // Y + 1 shrinks by a tenth each frame, so after 60 frames it is 501 * 0.9^60, about 0.90, and Y
  // is about -0.10. One frame earlier Y was still just above 0.
  EXPECT_GT(g.ArenaSprite->Y, -1);
  EXPECT_LT(g.ArenaSprite->Y, 0);
  Frames(1);
  EXPECT_LT(g.ArenaSprite->Y, 0);
}

TEST_F(PlayFrameTest, DestroyedBricksComeBackElsewhereOnlyInArcade) {
  struct Case {
    Mode mode;
    int bricksAfter;
  } cases[] = {{Mode::gmCampaign, 2}, {Mode::gmRandom, 2}, {Mode::gmArcade, 3}};
  for (const Case& k : cases) {
    g.GameMode = k.mode;
    g.ArenaMap.fill(Tile::tcEmpty);
    Cell(3, 3, Tile::tcBrick);
    Cell(5, 5, Tile::tcBrick);
    Cell(7, 7, Tile::tcBrick);
    DestroyBrick(g, 3, 3);
    int bricks = 0;
    // The count takes in columns 0 to 19 and shows only that a brick came back, not in which cell.
    for (int c = 0; c < 20; c++) {
      for (int r = 0; r < 15; r++) bricks += TileAt(g, c, r) == Tile::tcBrick;
    }
    EXPECT_EQ(bricks, k.bricksAfter) << CodeNumber(k.mode);
  }
}

TEST_F(PlayFrameTest, AboutEveryOtherDeathDropsAPrizeOfARandomKind) {
  int drops = 0;
  for (uint64_t i = 1; i <= 200; i++) {
    const uint64_t seed = i * 0x9E3779B97F4A7C15ULL;
    g.PrizePresent = 0;
    g.Random.Seed(seed);
    // A second generator with the same seed repeats the draws DropPrize should make: one of 100
    // for the drop, then one of 3 for the kind. An extra draw or another order would break the
    // match.
    Rng expect;
    expect.Seed(seed);
    DropPrize(g, 140, 170);
    const bool dropped = expect.Random(100) > 50;
    ASSERT_EQ(g.PrizePresent, dropped ? 1 : 0) << seed;
    if (!dropped) continue;
    drops++;
    EXPECT_EQ(CodeNumber(g.PrizeKind), expect.Random(3));
    EXPECT_EQ(g.PrizeSprite->Item, CodeNumber(g.PrizeKind));
    EXPECT_EQ(g.PrizeSprite->X, 140);
    EXPECT_EQ(g.PrizeSprite->Y, 170);
  }
  // A draw of 51 to 99 drops a prize, 49 chances in 100, so about 98 of the 200 seeds should. The
  // seeds are fixed, so the count is the same on every run.
  EXPECT_GT(drops, 70);
  EXPECT_LT(drops, 130);
}

TEST_F(PlayFrameTest, MendedFaults) {
  // A full crumble pool: the brick still goes, without a fading piece.
  for (CrumbleSlotRecord& c : g.CrumbleSlot) c.Remaining = 5;
  Cell(3, 3, Tile::tcBrick);
  DestroyBrick(g, 3, 3);
  EXPECT_EQ(TileAt(g, 3, 3), Tile::tcEmpty);
  // A Remaining above 0 marks a slot in use; an unchanged 5 shows that no running piece was
  // overwritten.
  for (const CrumbleSlotRecord& c : g.CrumbleSlot) EXPECT_EQ(c.Remaining, 5);

  // Arcade mode with no empty playfield cell: the brick in column 20 goes, no new one comes.
  for (CrumbleSlotRecord& c : g.CrumbleSlot) c.Remaining = 0;
  g.GameMode = Mode::gmArcade;
  // The one cell that becomes empty is in column 20, outside the columns where a new brick may be
  // put.
  g.ArenaMap.fill(Tile::tcWall);
  Cell(20, 4, Tile::tcBrick);
  DestroyBrick(g, 20, 4);
  EXPECT_EQ(ArenaCell(g, 20, 4), Tile::tcEmpty);
  int bricks = 0;
  for (Tile cell : g.ArenaMap) bricks += cell == Tile::tcBrick;
  EXPECT_EQ(bricks, 0);

  // One empty cell, found by the scan when the draws miss it: the brick comes back there.
  g.ArenaMap.fill(Tile::tcWall);
  Cell(17, 13, Tile::tcBrick);
  // The old brick is cleared before a place for the new one is sought, so the cell just emptied is
  // the only candidate.
  DestroyBrick(g, 17, 13);
  EXPECT_EQ(TileAt(g, 17, 13), Tile::tcBrick);
}

}  // namespace
}  // namespace vt::testing
