// Key settings: the sliding buttons, their inclusive hover, the labels and key capture.
#include "screens/screens.h"
#include "screens/texts.h"
#include "support/game_fixture.h"

namespace vt::testing {
namespace {

// Drives the key settings and the key capture over a grid of twenty buttons, four players by five
// actions. A held button over a key stores the player and action and switches the screen to
// capture; the capture step then writes the pressed code into that pair's binding and switches
// back. Tests of the resting screen call Rest() first, which places the buttons directly instead
// of running the slide.
class SettingsTest : public GameTest {
 protected:
  SettingsTest() {
    g.ScreenState = Screen::ssSettings;
    Pointer(0, 0);
  }
  // Buttons and bindings share one index, player * 5 + action: binding 9 is player 1's action 4,
  // and 19 is player 3's.
  Sprite* Key(int p, int a) { return g.KeyButtons[KeyBindingIndex(p, a)]; }
  // The resting layout, reached after the slide.
  void Rest() {
    // Players 0 and 1 share the upper rows, 2 and 3 the lower ones, so p / 2 picks the block. The
    // last two steps are not the even 30 pixels of the first ones.
    const int rows[2][5] = {{100, 130, 160, 188, 217}, {300, 330, 360, 388, 417}};
    for (int p = 0; p < 4; p++) {
      for (int a = 0; a < 5; a++) Key(p, a)->Y = rows[p / 2][a];
    }
  }
};

TEST_F(SettingsTest, KeyButtonsSlideUpToTheirRows) {
  struct Case {
    int p, a;
    double rest;
    int frames;
  } cases[] = {
      {0, 0, 100, 90}, {1, 1, 130, 63}, {0, 2, 160, 49}, {1, 3, 188, 40}, {0, 4, 217, 33},
      {2, 0, 300, 71}, {3, 1, 330, 44}, {2, 2, 360, 30}, {3, 3, 388, 21}, {2, 4, 417, 14},
  };
  for (const Case& c : cases) {
    // The previous row left the buttons at rest, so they go back to 500 before the frames are
    // counted.
    for (Sprite* k : g.KeyButtons) k->Y = 500;
    EXPECT_EQ(FramesToRest(
                  g, SettingsStep, [&] { return Key(c.p, c.a)->Y; }, c.rest),
              c.frames)
        << "player " << c.p << " action " << c.a;
    EXPECT_EQ(Key(c.p, c.a)->X, c.p % 2 == 0 ? 100 : 400);
  }
}

TEST_F(SettingsTest, HoverIncludesTheBorders) {
  struct Case {
    double x, y;
    int p, a;  // -1: none
  } cases[] = {
      {100, 100, 0, 0},     {200, 120, 0, 0},    {99.9, 110, -1, -1}, {200.1, 110, -1, -1},
      {150, 120.1, -1, -1}, {150, 99.9, -1, -1}, {500, 180, 1, 2},    {400, 437, 3, 4},
  };
  // A hit box is 100 by 20 pixels with both edges counted: 437 is 417 + 20 and still hits. A row
  // with -1 matches no button, so it expects picture 1 on all twenty.
  for (const Case& c : cases) {
    Rest();
    Pointer(c.x, c.y);
    Run(SettingsStep);
    for (int p = 0; p < 4; p++) {
      for (int a = 0; a < 5; a++) {
        EXPECT_EQ(Key(p, a)->Item, p == c.p && a == c.a ? 4 : 1)
            << "(" << c.x << ", " << c.y << ") button " << p << "," << a;
      }
    }
  }
}

TEST_F(SettingsTest, HeldButtonOverAKeyStartsCapture) {
  Rest();
  // The point lies in X 400..500 and Y 330..350, which is player 3's action 1.
  Pointer(450, 335);
  Run(SettingsStep);
  EXPECT_EQ(g.ScreenState, Screen::ssSettings);  // not held yet
  g.MouseHeld = 1;
  Run(SettingsStep);
  EXPECT_EQ(g.ScreenState, Screen::ssKeyCapture);
  EXPECT_EQ(g.CapturePlayer, 3);
  EXPECT_EQ(g.CaptureAction, 1);
}

TEST_F(SettingsTest, LabelsAndHeadingsFollowTheButtons) {
  Rest();
  g.KeyBindings[0] = 65;
  g.KeyBindings[19] = 32;
  Key(1, 4)->Y = 216.5;  // label Y = Round(216.5) + 2 = 218, halves to even
  Run(SettingsStep);
  EXPECT_TRUE(DrawnAt(U("Вверх:65(A)"), 103, 102));
  EXPECT_TRUE(DrawnAt(U("Бомба:32( )"), 403, 419));
  // The zero byte is added as a counted string, because a literal holding it would be cut off
  // there.
  EXPECT_TRUE(DrawnAt(U("Бомба:0(") + std::string(1, '\0') + ")", 403, 218));
  EXPECT_TRUE(DrawnAt(U("Игрок 1"), 100, 80));
  EXPECT_TRUE(DrawnAt(U("Игрок 2"), 400, 80));
  EXPECT_TRUE(DrawnAt(U("Игрок 3"), 100, 280));
  EXPECT_TRUE(DrawnAt(U("Игрок 4"), 400, 280));
  // Twenty labels and four headings.
  EXPECT_EQ(g.Canvas.Log().size(), 24u);
}

TEST(KeyLabelTest, ShowsNameCodeAndCharacter) {
  EXPECT_EQ(KeyLabel(0, 65), Utf8ToCp1251("Вверх:65(A)"));
  EXPECT_EQ(KeyLabel(3, 0xC0), Utf8ToCp1251("Вправо:192(А)"));  // the code page's letter
  const std::string zero = KeyLabel(1, 0);
  // The label is measured in the one-byte code page; the two extra bytes are the zero character
  // and the closing bracket.
  EXPECT_EQ(zero.size(), Utf8ToCp1251("Вниз:0(").size() + 2);
  EXPECT_EQ(zero[zero.size() - 2], '\0');
}

TEST_F(SettingsTest, EscapeLeavesEvenWhileSliding) {
  g.Keyboard.Set(27, true);
  Run(SettingsStep);
  EXPECT_EQ(g.ScreenState, Screen::ssMainMenu);
}

class KeyCaptureTest : public SettingsTest {
 protected:
  // This runs after the base constructor, so capture replaces the settings state set there.
  // Binding 9 belongs to the captured pair, and 17 in it shows whether a step wrote anything.
  KeyCaptureTest() {
    Rest();
    g.ScreenState = Screen::ssKeyCapture;
    g.CapturePlayer = 1;
    g.CaptureAction = 4;
    g.KeyBindings[9] = 17;
  }
};

TEST_F(KeyCaptureTest, WaitsWithAPromptAndNoHighlight) {
  // The pointer is over button 0,0 and its picture starts highlighted, so the step has to put
  // picture 1 back and ignore the hover.
  Pointer(150, 110);
  Key(0, 0)->SetPicture(&g.ImageList, 4);
  g.DecorPhase[5] = 3;
  Run(KeyCaptureStep, 3);
  EXPECT_EQ(g.ScreenState, Screen::ssKeyCapture);
  EXPECT_EQ(g.KeyBindings[9], 17);
  EXPECT_TRUE(DrawnAt(U("Игрок 2:Бомба"), 240, 260));
  EXPECT_TRUE(DrawnAt(U("Бомба:17(") + "\x11" + ")", 403, 219));
  EXPECT_EQ(Key(0, 0)->Item, 1);
  EXPECT_EQ(Key(0, 0)->Y, 100);
  EXPECT_EQ(g.DecorPhase[5], 3);
}

TEST_F(KeyCaptureTest, HighestHeldCodeWinsAndEscapeIsNeverBound) {
  struct Case {
    std::vector<int> down;
    int bound;  // 17: unchanged
    Screen state;
  } cases[] = {
      {{27}, 17, Screen::ssKeyCapture},
      {{65, 90}, 90, Screen::ssSettings},
      {{27, 10}, 10, Screen::ssSettings},
      {{255, 1}, 255, Screen::ssSettings},
  };
  for (const Case& c : cases) {
    g.ScreenState = Screen::ssKeyCapture;
    g.KeyBindings[9] = 17;
    // Keys held in the last row would still count: 90 from the second row would beat 10 in the
    // third.
    g.Keyboard.Clear();
    for (int k : c.down) g.Keyboard.Set(k, true);
    Run(KeyCaptureStep);
    EXPECT_EQ(g.KeyBindings[9], c.bound);
    EXPECT_EQ(g.ScreenState, c.state);
  }
}

}  // namespace
}  // namespace vt::testing
