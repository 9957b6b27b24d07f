// The frame session the window and the runner share: nothing before the focus, the
// activation once, frames 30 ms apart, taps between frames kept for the next frame.
#include "engine/key_codes.h"
#include "replay/game_calls.h"
#include "session/frame_session.h"
#include "support/game_fixture.h"

namespace vt::testing {
namespace {

class SessionTest : public GameTest {
 protected:
  SessionTest() { g.ScreenState = static_cast<Screen>(42); }  // no screen step: frames only
  replay::GameCalls calls{g};
  FrameSession s{calls};
};

TEST_F(SessionTest, ActivationOnceOnTheFirstFocusThenFramesThirtyMsApart) {
  using Due = FrameSession::Due;
  EXPECT_EQ(s.WhatIsDue(5000), Due::Nothing) << "never shown, never focused";
  EXPECT_EQ(s.WaitMs(5000), -1);
  s.Shown(1000);
  EXPECT_EQ(s.WaitMs(1400), 600) << "a silent window counts as focused after a second";
  EXPECT_EQ(s.WhatIsDue(2000), Due::Activation);
  s.Activate();
  EXPECT_TRUE(g.Activated);
  EXPECT_EQ(s.WhatIsDue(2000), Due::Frame);
  s.Frame(2000);
  EXPECT_EQ(s.FramesRun(), 1);
  EXPECT_EQ(s.WhatIsDue(2029), Due::Nothing);
  EXPECT_EQ(s.WaitMs(2010), 20);
  EXPECT_EQ(s.WhatIsDue(2030), Due::Frame);
  s.FocusLost();
  EXPECT_EQ(s.WhatIsDue(5000), Due::Nothing);
  s.FocusGained();
  EXPECT_EQ(s.WhatIsDue(5000), Due::Frame) << "coming back does not activate again";
}

TEST_F(SessionTest, AButtonTapIsReleasedAfterTheNextFrame) {
  s.FocusGained();
  s.Activate();
  s.Frame(0);
  s.ButtonDown(MouseButton::Left);
  s.ButtonUp(MouseButton::Left, 10);
  EXPECT_EQ(g.MouseHeld, 1) << "held back";
  s.Frame(30);
  EXPECT_EQ(g.MouseHeld, 0);
  // A press a frame has seen is released at once.
  s.ButtonDown(MouseButton::Right);
  s.Frame(60);
  s.ButtonUp(MouseButton::Right, 70);
  EXPECT_EQ(g.MouseHeld, 0);
  // A script's release is exact.
  s.ButtonDown(MouseButton::Left);
  s.ButtonUpAtOnce(MouseButton::Left);
  EXPECT_EQ(g.MouseHeld, 0);
}

TEST_F(SessionTest, AKeyTapReadsDownInTheNextFrameAndFocusLossForgetsIt) {
  s.FocusGained();
  s.Activate();
  s.KeyDown('Q');
  g.Keyboard.Clear();  // the device says no key is down by now
  s.Frame(0);
  EXPECT_TRUE(g.Keyboard.IsDown('Q'));
  g.Keyboard.Clear();
  s.Frame(30);
  EXPECT_FALSE(g.Keyboard.IsDown('Q')) << "one frame only";

  s.KeyDown('Q');
  s.FocusLost();
  s.FocusGained();
  g.Keyboard.Clear();
  s.Frame(60);
  EXPECT_FALSE(g.Keyboard.IsDown('Q'));
}

TEST_F(SessionTest, HotkeysReachTheGameUnlessTheWindowIsKnownToBeBehind) {
  s.HotkeyDown(vk::F11);
  EXPECT_EQ(host.fullScreenToggles, 1) << "no focus news yet: the key came to this window";
  s.FocusLost();
  s.KeyDown(vk::F11);
  s.HotkeyDown(vk::F11);
  EXPECT_EQ(host.fullScreenToggles, 1);
  s.FocusGained();
  s.KeyDown(vk::F11);
  EXPECT_EQ(host.fullScreenToggles, 2);
  s.KeyDown(vk::F11, true);  // a hotkey acts on the system's repeats too
  EXPECT_EQ(host.fullScreenToggles, 3);
}

// Typing into the editor's name and the network screen's address as a player types: each key
// pressed (a window key event) and held for a while, the device keyboard showing it down
// until released, frames every 30 ms. Polling with a delay lost keys typed faster than about
// 6 a second and merged two taps that fell between the same two frames.
TEST_F(SessionTest, EveryKeyTypedReachesTheFieldHoweverFast) {
  struct Pace {
    int everyMs, holdMs;
  };
  const Pace paces[] = {{250, 120}, {83, 50}, {40, 25}, {20, 10}};
  for (const Screen screen : {Screen::ssEditor, Screen::ssNetwork}) {
    for (const Pace pace : paces) {
      Game& game = g;  // one game, the fields emptied for each pace
      game.ScreenState = screen;
      game.EditorPrompt = 1;
      game.EditorFileName.clear();
      game.TypingDelay = 0;
      game.Network.address.clear();
      game.Network.typingDelay = 0;
      replay::GameCalls c{game};
      FrameSession session{c};
      session.FocusGained();
      session.Activate();
      const std::string typed = screen == Screen::ssEditor ? "abc1;2xyz9" : "127.0.0.1";
      auto key = [&](char ch) {
        if (ch == '.') return int('.');
        return (ch >= 'a' && ch <= 'z') ? ch - 32 : int(ch);
      };
      const int end = static_cast<int>(typed.size()) * pace.everyMs + 300;
      size_t next = 0;
      for (int t = 0; t <= end; ++t) {
        if (next < typed.size() && t == static_cast<int>(next) * pace.everyMs) {
          session.KeyDown(key(typed[next]));
          ++next;
        }
        if (t % 30 == 0) {
          game.Keyboard.Clear();
          for (size_t i = 0; i < next; ++i) {
            const int pressed = static_cast<int>(i) * pace.everyMs;
            if (t < pressed + pace.holdMs) game.Keyboard.Set(key(typed[i]), true);
          }
          session.Frame(static_cast<uint64_t>(t));
        }
      }
      // The system's repeats are no keystrokes: a held key repeats by the field's own rule.
      session.KeyDown('9', true);
      game.Keyboard.Clear();
      session.Frame(static_cast<uint64_t>(end + 30));
      const std::string& field =
          screen == Screen::ssEditor ? game.EditorFileName : game.Network.address;
      EXPECT_EQ(field, typed) << (screen == Screen::ssEditor ? "editor" : "address")
                              << ", a key every " << pace.everyMs << " ms";
    }
  }
}

}  // namespace
}  // namespace vt::testing
