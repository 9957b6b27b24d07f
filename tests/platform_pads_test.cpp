// The platform's pad code on a real SDL device: SDL's virtual joystick, under the dummy video
// driver. Plugged in, it gets pad number 1; player 1 takes it as the settings' button gives
// it, walks, lays a bomb, and stops when the pad is pulled out mid-walk.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/pad_codes.h"
#include "platform/sdl_pads.h"
#include "replay/game_calls.h"
#include "screens/pad_buttons.h"
#include "session/frame_session.h"
#include "support/play_fixture.h"

namespace vt::testing {
namespace {

class VirtualPadTest : public PlayTest {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_TRUE(SdlPads::Init());
    s.FocusGained();
    PutPlayer(0, 300, 210);
  }
  void TearDown() override {
    if (joystick_) SDL_JoystickClose(joystick_);
    if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
    pads_.reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO);
  }

  // SDL's events to the platform's pad code, then a frame.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) pads_->Handle(ev, now_);
      now_ += 30;
      g.Keyboard.Clear();
      s.Frame(now_);
    }
  }
  void Plug() {
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device_, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(device_);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
  }
  void Unplug() {
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(device_);
    device_ = -1;
  }

  replay::GameCalls calls{g};
  FrameSession s{calls};
  std::unique_ptr<SdlPads> pads_ = std::make_unique<SdlPads>(s);
  uint64_t now_ = 0;
  int device_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(VirtualPadTest, PlayerOnAPadWalksLaysABombAndStopsWhenItIsPulledOut) {
  Plug();
  Frames(1);
  ASSERT_TRUE(g.Keyboard.PadAttached(0)) << "a game controller SDL knows is pad 1";
  GiveNextFreePad(g, 0);
  ASSERT_EQ(g.KeyBindings[2], pad::Code(0, pad::Left));

  SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  Frames(10);
  const PlayerSlotRecord& p1 = P(0);
  EXPECT_LT(p1.X, 300);
  EXPECT_EQ(p1.Direction, actLeft);

  SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, 1);
  Frames(1);
  SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, 0);
  EXPECT_EQ(p1.BombsLeft, 0);
  EXPECT_EQ(g.BombSlot[0].Active, 1);

  Frames(5);
  const int walking = p1.X;
  EXPECT_LT(walking, 290) << "still walking";
  Unplug();  // the d-pad still held
  Frames(10);
  EXPECT_FALSE(g.Keyboard.PadAttached(0));
  EXPECT_LE(walking - p1.X, 2) << "at most the frame the removal took to arrive";
  const int stopped = p1.X;
  Frames(10);
  EXPECT_EQ(p1.X, stopped);
  EXPECT_EQ(p1.WalkCounter, 0);
  EXPECT_FALSE(g.Keyboard.IsDown(pad::Code(0, pad::Left)));

  // Plugged back in, it is pad 1 again and the bindings work.
  Plug();
  Frames(1);
  ASSERT_TRUE(g.Keyboard.PadAttached(0));
  SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Frames(5);
  EXPECT_GT(p1.X, stopped);
  EXPECT_EQ(p1.Direction, actRight);
}

// A replay shown first takes every event, the pads' plugging too: the window's loop still
// finds the pads plugged in, and their late plugging events change nothing.
TEST_F(VirtualPadTest, PadsPluggedBeforeTheLoopAreFoundOnce) {
  Plug();
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  Frames(1);
  EXPECT_FALSE(g.Keyboard.PadAttached(0)) << "its events went elsewhere";
  pads_->OpenPlugged();
  Frames(1);
  EXPECT_TRUE(g.Keyboard.PadAttached(0));
  EXPECT_FALSE(g.Keyboard.PadAttached(1)) << "one pad, one number";
  Unplug();
  Frames(1);
  EXPECT_FALSE(g.Keyboard.PadAttached(0));
}

}  // namespace
}  // namespace vt::testing
