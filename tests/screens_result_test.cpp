// Level result screen: title, player lines, the new life for 30000 points, the arena leaving.
#include "screens/screens.h"
#include "support/game_fixture.h"

namespace vt::testing {
namespace {

// Steps the result screen one or more frames and checks what it leaves in the game: recorded
// canvas texts, slot health and score, sprite places and the screen state. The constructor empties
// the slots first, so a test fills in just the ones it is about. Rows of a case table share one
// game, so a change made by a step reaches the next row unless the loop sets the value again.
class ResultTest : public GameTest {
 protected:
  ResultTest() {
    g.ScreenState = Screen::ssLevelResult;
    g.LevelNumber = 3;
    for (PlayerSlotRecord& slot : g.PlayerSlot) {
      slot.Present = 0;
      slot.Health = 0;
      slot.Score = 0;
    }
  }
  PlayerSlotRecord& Slot(int p) { return g.PlayerSlot[static_cast<size_t>(p)]; }
  std::string Title() const {
    for (const DrawnText& t : g.Canvas.Log()) {
      if (t.X == 270 && t.Y == 0) return t.Text;
    }
    return "(none)";
  }
};

TEST_F(ResultTest, TitleNamesTheLevelAndWhetherItWasPassed) {
  struct Case {
    Mode mode;
    uint8_t present0, present1;
    int32_t health0, health1;
    const char* title;
  } cases[] = {
      {Mode::gmCampaign, 1, 0, 40, 0, "Уровень 3 пройден."},
      {Mode::gmRandom, 1, 1, 0, 1, "Уровень 3 пройден."},
      {Mode::gmCampaign, 1, 0, 0, 50, "Уровень 3 завален!"},  // the healthy slot is absent
      {Mode::gmRandom, 1, 1, -3, 0, "Уровень 3 завален!"},
      {Mode::gmArcade, 1, 0, 40, 0, "Игра окончена"},
      {Mode::gmArcade, 1, 0, 0, 0, "Игра окончена"},
  };
  // Scores stay 0 from the constructor, so no life is bought and health is just what the row sets.
  // One slot both present and above 0 health makes a pass: in the second row slot 1 with health 1
  // is enough.
  for (const Case& c : cases) {
    g.GameMode = c.mode;
    Slot(0).Present = c.present0;
    Slot(1).Present = c.present1;
    Slot(0).Health = c.health0;
    Slot(1).Health = c.health1;
    Run(LevelResultStep);
    EXPECT_EQ(Cp1251ToUtf8(Title()), c.title);
  }
}

TEST_F(ResultTest, PresentPlayersAreListedBySlotIndexFromZero) {
  Slot(0).Present = 1;
  Slot(0).Health = 40;
  Slot(0).Score = 1200;
  Slot(2).Present = 1;
  Slot(2).Health = 0;
  Slot(2).Score = -5;
  Run(LevelResultStep);
  // A line's Y is 150 + 25 * slot index, so slot 2 stands at 200 with slot 1's place left free.
  EXPECT_TRUE(DrawnAt(U("Игрок 0 - 1200 очков.В добром здравии(40 очков здоровья)"), 100, 150));
  EXPECT_TRUE(DrawnAt(U("Игрок 2 - -5 очков.Скоропостижно помер."), 100, 200));
  EXPECT_TRUE(DrawnAt(U("Кликните для продолжения"), 270, 300));
  EXPECT_EQ(g.Canvas.Log().size(), 4u);  // title, two players, the prompt: y 175 stays empty
  for (const DrawnText& t : g.Canvas.Log()) EXPECT_EQ(t.Color, 0x00FFFFFFu);
}

TEST_F(ResultTest, ThirtyThousandPointsBuyANewLife) {
  struct Case {
    uint8_t present;
    int32_t health, score;
    int32_t healthAfter, scoreAfter;
  } cases[] = {
      {1, 0, 29999, 0, 29999}, {1, 0, 30000, 102, 0},     {1, -5, 30000, 102, 0},
      {1, 1, 50000, 1, 50000}, {1, 0, 65000, 102, 35000}, {0, 0, 30000, 102, 0},
  };
  // A purchase needs health of 0 or less and at least 30000 points. It sets health to 102 and
  // takes the price once, so 65000 leaves 35000. Health 1 blocks it; being absent does not.
  for (const Case& c : cases) {
    Slot(2).Present = c.present;
    Slot(2).Health = c.health;
    Slot(2).Score = c.score;
    Run(LevelResultStep);
    EXPECT_EQ(Slot(2).Health, c.healthAfter) << c.health << " health, " << c.score << " points";
    EXPECT_EQ(Slot(2).Score, c.scoreAfter) << c.health << " health, " << c.score << " points";
  }
}

TEST_F(ResultTest, BoughtLifeShowsFromTheNextFrame) {
  Slot(0).Present = 1;
  Slot(0).Health = -5;
  Slot(0).Score = 30000;
  Run(LevelResultStep);
  EXPECT_EQ(Cp1251ToUtf8(Title()), "Уровень 3 завален!");
  EXPECT_TRUE(DrawnAt(U("Игрок 0 - 30000 очков.Скоропостижно помер."), 100, 150));
  // The first frame drew its texts from the values before the purchase; this one reads the new
  // ones. The line says 100 although the purchase stores 102.
  Run(LevelResultStep);
  EXPECT_EQ(Cp1251ToUtf8(Title()), "Уровень 3 пройден.");
  EXPECT_TRUE(DrawnAt(U("Игрок 0 - 0 очков.В добром здравии(100 очков здоровья)"), 100, 150));
}

TEST_F(ResultTest, ArenaSlidesTowardFiveHundredWithoutReachingIt) {
  g.ArenaSprite->Y = 0;
  Run(LevelResultStep);
  EXPECT_DOUBLE_EQ(g.ArenaSprite->Y, 500.0 / 15);
  // Each frame covers a fifteenth of the remaining way, so the gap shrinks by 14/15: after 301
  // frames 500 * (14/15)^301 is about 0.0000005, small but not zero.
  Run(LevelResultStep, 300);
  EXPECT_LT(g.ArenaSprite->Y, 500);
  EXPECT_GT(g.ArenaSprite->Y, 499.9);
}

TEST_F(ResultTest, ParksBombsAndFlamesButNotTheFigures) {
  g.BombSlot[3].Sprite->Y = 40;
  g.FlameSlot[200].Sprite->Y = 40;
  g.EnemySlot[0].Sprite->Y = 40;
  g.PlayerSlot[0].Sprite->Y = 40;
  // One frame is enough: bombs and flames jump to 500 instead of sliding there as the arena does.
  Run(LevelResultStep);
  EXPECT_EQ(g.BombSlot[3].Sprite->Y, 500);
  EXPECT_EQ(g.FlameSlot[200].Sprite->Y, 500);
  EXPECT_EQ(g.EnemySlot[0].Sprite->Y, 40);
  EXPECT_EQ(g.PlayerSlot[0].Sprite->Y, 40);
}

TEST_F(ResultTest, HeldButtonLeavesOnlyInArcade) {
  struct Case {
    Mode mode;
    uint8_t held;
    Screen state;
  } cases[] = {{Mode::gmArcade, 1, Screen::ssMainMenu},
               {Mode::gmArcade, 0, Screen::ssLevelResult},
               {Mode::gmCampaign, 1, Screen::ssLevelResult},
               {Mode::gmRandom, 1, Screen::ssLevelResult}};
  for (const Case& c : cases) {
    // The first row leaves for the menu, so the state has to be put back before each step.
    g.ScreenState = Screen::ssLevelResult;
    g.GameMode = c.mode;
    g.MouseHeld = c.held;
    Run(LevelResultStep);
    EXPECT_EQ(g.ScreenState, c.state) << int(c.mode);
  }
}

}  // namespace
}  // namespace vt::testing
