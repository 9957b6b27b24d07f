// Pads through the frame session, the door keys and the mouse use: taps kept for the next
// frame, presses behind another window not seen, A as the left button with its held-back
// release, the pointer driven once a frame, and an unplugged pad leaving nothing behind.
#include "engine/key_codes.h"
#include "engine/pad_codes.h"
#include "replay/game_calls.h"
#include "session/frame_session.h"
#include "support/play_fixture.h"

namespace vt::testing {
namespace {

// A level in play, player 1 standing.
class SessionPadsTest : public PlayTest {
 protected:
  SessionPadsTest() {
    s.FocusGained();
    s.Activate();
    EXPECT_EQ(s.PadAttached("guid", 7, "Pad"), 0);
  }
  void Frame() {
    g.Keyboard.Clear();  // the keyboard device: nothing down
    s.Frame(now_ += 30);
  }
  void Button(pad::Button b, bool down) { s.PadButton(7, b, down, now_ + 5); }

  replay::GameCalls calls{g};
  FrameSession s{calls};
  uint64_t now_ = 0;
  const int kA = pad::Code(0, pad::A);
};

TEST_F(SessionPadsTest, InPlayAPadTapCountsForOneFrameAndAHoldForEvery) {
  Button(pad::Button::A, true);
  Button(pad::Button::A, false);
  Frame();
  EXPECT_TRUE(g.Keyboard.IsDown(kA));
  Frame();
  EXPECT_FALSE(g.Keyboard.IsDown(kA));
  Button(pad::Button::A, true);
  Frame();
  Frame();
  ASSERT_EQ(g.ScreenState, Screen::ssPlay);
  EXPECT_TRUE(g.Keyboard.IsDown(kA));
  EXPECT_EQ(g.MouseHeld, 0) << "in play A is no click";
  Button(pad::Button::A, false);
  Frame();
  EXPECT_FALSE(g.Keyboard.IsDown(kA));
}

TEST_F(SessionPadsTest, UnpluggedBeforeAnyFrameSawThePressNothingCounts) {
  Button(pad::Button::A, true);
  Button(pad::Button::Back, true);
  s.PadDetached(7, now_ + 6);
  EXPECT_FALSE(g.Keyboard.PadAttached(0));
  Frame();
  EXPECT_FALSE(g.Keyboard.IsDown(kA)) << "no bomb from a pad that has gone";
  EXPECT_FALSE(g.Keyboard.IsDown(vk::Escape));
  Button(pad::Button::A, true);  // from the pad that has gone: nobody listens
  Frame();
  EXPECT_FALSE(g.Keyboard.IsDown(kA));
}

TEST_F(SessionPadsTest, PressesBehindAnotherWindowAreNotSeenReleasesAre) {
  Button(pad::Button::X, true);
  s.FocusLost();
  Button(pad::Button::A, true);
  Button(pad::Button::X, false);
  s.FocusGained();
  Frame();
  EXPECT_FALSE(g.Keyboard.IsDown(kA));
  EXPECT_FALSE(g.Keyboard.IsDown(pad::Code(0, pad::X))) << "let go while away: not stuck";
}

TEST_F(SessionPadsTest, OnTheMenusAIsTheLeftButtonAndItsTapIsReleasedAfterAFrame) {
  g.ScreenState = Screen::ssMainMenu;
  g.PointerSprite->X = 300;
  g.PointerSprite->Y = 300;
  Frame();
  Button(pad::Button::A, true);
  EXPECT_EQ(g.MouseHeld, 1);
  EXPECT_EQ(g.MouseNotLeft, 0);
  Button(pad::Button::A, false);
  EXPECT_EQ(g.MouseHeld, 1) << "held back, as a touchpad tap";
  Frame();
  EXPECT_EQ(g.MouseHeld, 0);
  EXPECT_FALSE(g.Keyboard.IsDown(kA)) << "the click is no input";

  // The stick moves the pointer, once a frame.
  s.PadAxis(7, pad::Axis::LeftX, -32768, now_ + 1);
  Frame();
  Frame();
  EXPECT_LT(g.PointerSprite->X, 300);
  EXPECT_EQ(g.PointerSprite->Y, 300);
  const double x = g.PointerSprite->X;
  g.ScreenState = Screen::ssPlay;
  Frame();
  EXPECT_EQ(g.PointerSprite->X, x) << "not in play";
}

}  // namespace
}  // namespace vt::testing
