// About and story screens: rising text lines, their resting places and centring.
#include "engine/rounding.h"
#include "scenery/scenery.h"
#include "screens/screens.h"
#include "support/game_fixture.h"

namespace vt::testing {
namespace {

// Checks the text lines of the about and story screens, which both move the places in ScrollLineY,
// and the leftover menu or setup buttons that slide away meanwhile. Each step moves the lines
// towards their resting rows and draws them, so a test reads either the stored places or the
// canvas log. Tests that count frames first put line k at 640 + 50 * k, because the count depends
// on where a line starts.
class AboutTest : public GameTest {
 protected:
  AboutTest() { g.ScreenState = Screen::ssAbout; }
};

TEST_F(AboutTest, CreditLinesRiseToTwentyFivePlusTwentyI) {
  struct Case {
    int line;
    int rest, frames;
  } cases[] = {{0, 25, 107}, {1, 45, 108}, {7, 165, 115}, {14, 305, 122}};
  for (const Case& c : cases) {
    for (int k = 0; k < kScrollLines; k++) g.ScrollLineY[static_cast<size_t>(k)] = 640 + 50 * k;
    EXPECT_EQ(FramesToRest(
                  g, AboutStep, [&] { return g.ScrollLineY[c.line]; }, c.rest),
              c.frames)
        << "line " << c.line;
  }
  EXPECT_EQ(g.ScrollLineY[15], 640 + 50 * 15);  // only the 15 credit lines move
}

TEST_F(AboutTest, CreditsAreCentredAboutX355) {
  // The last credit line needs 122 frames from the usual start, so 130 leave the credits at rest.
  Run(AboutStep, 130);
  struct Case {
    const char* text;
    int x, y;
  } cases[] = {
      {"Vertushan", 321, 25},            // L 9: 370 - Round(48.75)
      {"Бобры идут!", 314, 225},         // L 11: 370 - Round(56.25)
      {"Скорее жми Escape!", 288, 285},  // L 18: 370 - Round(82.5) = 370 - 82
  };
  for (const Case& c : cases) EXPECT_TRUE(DrawnAt(U(c.text), c.x, c.y)) << c.text;
  EXPECT_TRUE(DrawnAt("----", 340, 125));
  EXPECT_TRUE(DrawnAt("----", 340, 185));
  int credits = 0;
  bool year = false;
  for (const DrawnText& t : g.Canvas.Log()) {
    if (t.Y < 25 || t.X < 0) continue;  // the menu texts have left to the left
    credits++;
    // The text is in the one-byte code page, so size() counts characters, Cyrillic ones too.
    EXPECT_EQ(t.X, 370 - vt::Round((t.Text.size() + 4) * 3.75)) << Cp1251ToUtf8(t.Text);
    EXPECT_EQ((t.Y - 25) % 20, 0);
    if (t.Y == 265) year = t.Text.find("2026") != std::string::npos;
  }
  EXPECT_EQ(credits, 14);  // the empty last line draws nothing
  EXPECT_TRUE(year);
}

TEST_F(AboutTest, MenuButtonsSlideOutWithTheirTexts) {
  for (int i = 1; i <= 5; i++) g.MenuButtons[static_cast<size_t>(i)]->X = 40;
  g.LogoSprite->X = 350;
  Run(AboutStep);
  // Halves round to even, so 9.5 goes up to 10 while 14.5 below goes down to 14. The extra 1 keeps
  // a sprite moving when the rounded part is 0.
  EXPECT_EQ(g.MenuButtons[1]->X, 40 - 10 - 1);  // Round(190 / 20) = 10
  EXPECT_EQ(g.LogoSprite->X, 350 + 14 + 1);     // Round(290 / 20) = 14
  EXPECT_EQ(Drawn(U("Выход")).size(), 1u);
}

TEST_F(AboutTest, EscapeReturnsAtOnce) {
  g.Keyboard.Set(27, true);
  Run(AboutStep);
  EXPECT_EQ(g.ScreenState, Screen::ssMainMenu);
}

class StoryTest : public GameTest {
 protected:
  StoryTest() { g.ScreenState = Screen::ssStory; }
};

TEST_F(StoryTest, LinesArriveAtFifteenK) {
  struct Case {
    int line;
    int rest, frames;
  } cases[] = {{0, 0, 79}, {1, 15, 80}, {2, 30, 81}, {100, 1500, 115}, {200, 3000, 127}};
  for (const Case& c : cases) {
    for (int k = 0; k < kScrollLines; k++) g.ScrollLineY[static_cast<size_t>(k)] = 640 + 50 * k;
    EXPECT_EQ(FramesToRest(
                  g, StoryStep, [&] { return g.ScrollLineY[c.line]; }, c.rest),
              c.frames)
        << "line " << c.line;
  }
}

TEST_F(StoryTest, LinesAreCentredByCharacterCount) {
  const std::string forty(40, 'x');
  g.StoryLines = {forty, "", U("Бобёр"), "abc"};
  Run(StoryStep, 130);
  EXPECT_TRUE(DrawnAt(forty, 185, 0));        // 350 - Round(44 * 3.75)
  EXPECT_TRUE(DrawnAt(U("Бобёр"), 316, 30));  // five letters: 350 - Round(33.75)
  EXPECT_TRUE(DrawnAt("abc", 324, 45));       // 350 - Round(26.25)
  EXPECT_EQ(g.Canvas.Log().size(), 3u);       // the empty line keeps its place, draws nothing
}

TEST_F(StoryTest, LongStoryRestsPartlyBelowTheScreen) {
  g.StoryLines.assign(40, "line");
  Run(StoryStep, 130);
  EXPECT_EQ(g.ScrollLineY[31], 465);
  EXPECT_EQ(g.ScrollLineY[32], 480);
  EXPECT_EQ(g.ScrollLineY[39], 585);
}

TEST_F(StoryTest, OnlyTwoHundredAndOneLinesHavePlaces) {
  g.StoryLines.assign(250, "line");
  Run(StoryStep);
  // The log also records texts drawn off the picture, so it counts the lines that have places, not
  // the visible ones.
  EXPECT_EQ(g.Canvas.Log().size(), 201u);
}

TEST_F(StoryTest, EscapeReturnsToTheMenuInTheFirstFrame) {
  g.Keyboard.Set(27, true);
  Run(StoryStep);
  EXPECT_EQ(g.ScreenState, Screen::ssMainMenu);
}

TEST_F(StoryTest, SetupButtonsSlideAwayBelow) {
  g.ModeButton->Y = 30;
  Run(StoryStep);
  // A tenth of the way from 30 to 480 is 45. The start button and the panels are then set from the
  // mode button, 430 and 70 below it.
  EXPECT_DOUBLE_EQ(g.ModeButton->Y, 75);
  EXPECT_DOUBLE_EQ(g.StartButton->Y, 505);
  for (const PlayerSlotRecord& slot : g.PlayerSlot) EXPECT_DOUBLE_EQ(slot.PanelSprite->Y, 145);
  g.ModeButton->Y = 480;
  // With the mode button already at 480 the step leaves the others alone; 1 is a place it would
  // not give the start button, so a write would show.
  g.StartButton->Y = 1;
  Run(StoryStep);
  EXPECT_EQ(g.ModeButton->Y, 480);
  EXPECT_EQ(g.StartButton->Y, 1);
}

TEST_F(StoryTest, LinesLeaveToSixThirtyPlusFiftyKAndAreDrawn) {
  g.StoryLines = {"a", "b"};
  for (int k = 0; k < kScrollLines; k++) g.ScrollLineY[static_cast<size_t>(k)] = 15 * k;
  EXPECT_EQ(FramesToRest(
                g, StoryLinesLeave, [&] { return g.ScrollLineY[0]; }, 630),
            79);
  EXPECT_EQ(g.ScrollLineY[5], 880);
  // The log is emptied so that the texts found below come from the one direct call, made with the
  // lines at rest.
  g.Canvas.ClearLog();
  StoryLinesLeave(g);
  EXPECT_TRUE(DrawnAt("a", 350 - 19, 630));  // Round(5 * 3.75) = 19
  EXPECT_TRUE(DrawnAt("b", 350 - 19, 680));
}

}  // namespace
}  // namespace vt::testing
