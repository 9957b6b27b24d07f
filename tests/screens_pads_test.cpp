// The key settings with pads: pad labels beside their buttons, the pad buttons under the
// columns (only while a pad is plugged in), the one click that gives a player a pad, and key
// capture taking a pad input.
#include "engine/pad_codes.h"
#include "screens/pad_buttons.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "support/game_fixture.h"

namespace vt::testing {
namespace {

class PadSettingsTest : public GameTest {
 protected:
  PadSettingsTest() {
    g.ScreenState = Screen::ssSettings;
    Pointer(0, 0);
    const int rows[2][5] = {{100, 130, 160, 188, 217}, {300, 330, 360, 388, 417}};
    for (int p = 0; p < 4; p++) {
      for (int a = 0; a < 5; a++) g.KeyButtons[KeyBindingIndex(p, a)]->Y = rows[p / 2][a];
    }
    g.KeyBindings.fill(65);
  }
  PadButtonPlace PadButton(int p) { return PadButtonOf(g, p); }
  // The colour the frame left in the middle of player p's pad button.
  Pixel16 Middle(int p) {
    const PadButtonPlace b = PadButton(p);
    return g.BackBuffer.Get(b.x + 50, b.y + 10);
  }
  int32_t& Binding(int p, int a) { return g.KeyBindings[KeyBindingIndex(p, a)]; }
  // The five bindings of player p, as pad inputs: up, down, left, right, bomb.
  bool HasPad(int p, int n) {
    const int inputs[5] = {pad::Up, pad::Down, pad::Left, pad::Right, pad::A};
    for (int a = 0; a < 5; a++) {
      if (Binding(p, a) != pad::Code(n, inputs[a])) return false;
    }
    return true;
  }
  void Click(double x, double y) {
    Pointer(x, y);
    ButtonPressed(g, MouseButton::Left);
    ButtonReleased(g, MouseButton::Left);
  }
  bool DrawnUtf8At(const std::string& utf8, int x, int y) const {
    for (const DrawnText& t : g.Canvas.Log()) {
      if (t.Utf8 && t.Text == utf8 && t.X == x && t.Y == y) return true;
    }
    return false;
  }
};

TEST(PadInputLabelTest, NamesThePadAndTheInputInRussian) {
  const struct {
    int32_t code;
    const char* label;
  } cases[] = {
      {pad::Code(1, pad::A), "Пульт 2: A"},
      {pad::Code(1, pad::Left), "Пульт 2: ←"},
      {pad::Code(0, pad::Up), "Пульт 1: ↑"},
      {pad::Code(7, pad::RightStickDown), "Пульт 8: П. стик ↓"},
      {pad::Code(2, pad::LeftTrigger), "Пульт 3: Л. курок"},
      {pad::Code(3, pad::Start), "Пульт 4: Старт"},
      {255, ""},                             // a key
      {pad::Code(0, pad::kInputCount), ""},  // a spare code of the layout
      {pad::kCodeEnd, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PadInputLabel(c.code), c.label) << c.code;
}

TEST_F(PadSettingsTest, APadBindingShowsItsActionOnTheButtonAndThePadBeside) {
  Binding(0, 2) = pad::Code(1, pad::Left);
  Binding(3, 4) = pad::Code(7, pad::RightStickUp);
  Run(SettingsStep);
  EXPECT_TRUE(DrawnAt(U("Влево:"), 103, 162));
  EXPECT_TRUE(DrawnUtf8At("Пульт 2: ←", 204, 162));
  EXPECT_TRUE(DrawnAt(U("Бомба:"), 403, 419));
  EXPECT_TRUE(DrawnUtf8At("Пульт 8: П. стик ↑", 504, 419));
  EXPECT_TRUE(DrawnAt(U("Вверх:65(A)"), 103, 102)) << "keys keep their labels";
}

TEST_F(PadSettingsTest, PadButtonsShowOnlyWhileAPadIsPluggedIn) {
  // The plain and the lit button in colours of their own.
  g.ImageList.Items()[1].Picture.Fill(0x1111);
  g.ImageList.Items()[4].Picture.Fill(0x4444);
  g.BackBuffer.Fill(0);
  Run(SettingsStep);
  for (int p = 0; p < 4; p++) EXPECT_FALSE(PadButton(p).shown);
  EXPECT_EQ(Middle(0), 0);
  EXPECT_TRUE(Drawn(U("Взять пульт")).empty());
  EXPECT_EQ(g.Canvas.Log().size(), 24u) << "the keyboard's screen, nothing more";

  g.Keyboard.SetPadAttached(2, true);
  Pointer(450, 450);
  Run(SettingsStep);
  EXPECT_TRUE(PadButton(0).shown);
  EXPECT_EQ(PadButton(0).y, 245);
  EXPECT_EQ(PadButton(3).y, 445);
  EXPECT_EQ(PadButton(3).x, 400);
  EXPECT_EQ(Middle(3), 0x4444) << "under the pointer";
  EXPECT_EQ(Middle(2), 0x1111);
  EXPECT_TRUE(DrawnAt(U("Взять пульт"), 103, 247));
  EXPECT_TRUE(DrawnAt(U("Взять пульт"), 403, 447));
  Run(KeyCaptureStep);
  EXPECT_EQ(Middle(3), 0x1111) << "nothing lights while a key is awaited";

  // While sliding in they follow their columns, out of sight below the screen at first.
  g.KeyButtons[4]->Y = 400;
  g.KeyButtons[9]->Y = 500;
  Run(SettingsStep);
  EXPECT_EQ(PadButton(0).y, g.KeyButtons[4]->Y + 28);
  EXPECT_LT(g.KeyButtons[4]->Y, 400);
  EXPECT_FALSE(PadButton(1).shown);
}

TEST_F(PadSettingsTest, OneClickGivesAPlayerTheNextFreePad) {
  g.Keyboard.SetPadAttached(0, true);
  g.Keyboard.SetPadAttached(1, true);
  Run(SettingsStep);
  Click(150, 255);  // player 1
  EXPECT_TRUE(HasPad(0, 0));
  EXPECT_EQ(g.ScreenState, Screen::ssSettings);
  Click(450, 255);  // player 2: pad 1 is player 1's
  EXPECT_TRUE(HasPad(1, 1));
  Click(150, 455);  // player 3: both pads are taken
  EXPECT_EQ(Binding(2, 0), 65);

  // With a third pad, player 1 moves on past player 2's to it, then round to his own.
  g.Keyboard.SetPadAttached(5, true);
  Run(SettingsStep);
  Click(150, 255);
  EXPECT_TRUE(HasPad(0, 5));
  Click(150, 255);
  EXPECT_TRUE(HasPad(0, 0));

  // Each press gives once: holding the button does not go round the pads.
  Pointer(150, 255);
  ButtonPressed(g, MouseButton::Left);
  Run(SettingsStep, 5);
  EXPECT_TRUE(HasPad(0, 5));
  EXPECT_EQ(g.ScreenState, Screen::ssSettings);
  ButtonReleased(g, MouseButton::Left);
}

TEST_F(PadSettingsTest, APadThatIsNotPluggedInIsNotGiven) {
  g.Keyboard.SetPadAttached(1, true);
  Binding(1, 0) = pad::Code(0, pad::X);  // player 2 uses pad 1, which has gone
  GiveNextFreePad(g, 0);
  EXPECT_TRUE(HasPad(0, 1));
  g.Keyboard.SetPadAttached(1, false);
  GiveNextFreePad(g, 2);
  EXPECT_EQ(Binding(2, 0), 65);
}

TEST_F(PadSettingsTest, CaptureTakesAPadInputOverAnyKey) {
  g.ScreenState = Screen::ssKeyCapture;
  g.CapturePlayer = 1;
  g.CaptureAction = 2;
  g.Keyboard.Set(90, true);
  g.Keyboard.Set(pad::Code(3, pad::RightShoulder), true);
  Run(KeyCaptureStep);
  EXPECT_EQ(Binding(1, 2), pad::Code(3, pad::RightShoulder));
  EXPECT_EQ(g.ScreenState, Screen::ssSettings);
  Run(SettingsStep);
  EXPECT_TRUE(DrawnUtf8At("Пульт 4: П. бампер", 504, 162));
}

}  // namespace
}  // namespace vt::testing
