// Pads without a device: the numbers pads keep, the dead zone with its hysteresis, what a
// press means on each kind of screen, and how fast the pointer goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/key_codes.h"
#include "engine/pad_codes.h"
#include "pads/controls.h"
#include "pads/pad_router.h"
#include "pads/pad_set.h"

namespace vt::pad {
namespace {

TEST(PadCodes, EightPadsAboveTheKeysWithTheirInputsInside) {
  EXPECT_EQ(Code(0, A), 256);
  EXPECT_EQ(Code(1, Left), 256 + 32 + 13);
  EXPECT_EQ(Code(7, RightTrigger), 256 + 7 * 32 + 20);
  EXPECT_EQ(kCodeEnd, 512);
  EXPECT_TRUE(IsPadCode(Code(7, RightTrigger)));
  EXPECT_FALSE(IsPadCode(255));
  EXPECT_FALSE(IsPadCode(Code(0, kInputCount)));  // a spare input of the layout
  EXPECT_FALSE(IsPadCode(512));
  EXPECT_EQ(PadOf(Code(5, Up)), 5);
  EXPECT_EQ(InputOf(Code(5, Up)), Up);
}

// Every control's name reads back as that control; other names are refused.
TEST(PadControls, NamesReadBackAsTheirControls) {
  for (int i = 0; i < static_cast<int>(Button::kCount); ++i) {
    Button b{};
    ASSERT_TRUE(ButtonFromName(ButtonName(static_cast<Button>(i)), b)) << i;
    EXPECT_EQ(b, static_cast<Button>(i));
  }
  for (int i = 0; i < static_cast<int>(Axis::kCount); ++i) {
    Axis a{};
    ASSERT_TRUE(AxisFromName(AxisName(static_cast<Axis>(i)), a)) << i;
    EXPECT_EQ(a, static_cast<Axis>(i));
  }
  Button b{};
  Axis a{};
  EXPECT_FALSE(ButtonFromName("leftx", b));
  EXPECT_FALSE(AxisFromName("a", a));
}

TEST(PadSet, NumbersAreKeptForTheRunAndComeBackWithTheirPad) {
  PadSet pads;
  std::vector<Change> ch;
  EXPECT_EQ(pads.Attach("guid-a", 10, "Pad A"), 0);
  EXPECT_EQ(pads.Attach("guid-b", 11, "Pad B"), 1);
  EXPECT_EQ(pads.Attach("guid-b", 11, "Pad B"), 1) << "told twice: the same pad";
  EXPECT_EQ(pads.Detach(10, ch), 0);
  EXPECT_EQ(pads.Detach(10, ch), -1) << "gone already";
  EXPECT_FALSE(pads.Info(0).attached);
  EXPECT_EQ(pads.Info(0).name, "Pad A") << "the number remembers its pad";
  // A new pad does not take the number of one that went; the old one gets it back.
  EXPECT_EQ(pads.Attach("guid-c", 12, "Pad C"), 2);
  EXPECT_EQ(pads.Attach("guid-a", 13, "Pad A"), 0);
  EXPECT_EQ(pads.NumberOf(13), 0);
  EXPECT_EQ(pads.NumberOf(10), -1);
  // Two pads of one model share an id: the second one plugged back in takes the first
  // free number of that model.
  EXPECT_EQ(pads.Detach(11, ch), 1);
  EXPECT_EQ(pads.Attach("guid-b", 14, "Pad B"), 1);
}

TEST(PadSet, ANinthPadTakesTheNumberOfOneThatWentAndNoneWhenEightArePlugged) {
  PadSet pads;
  std::vector<Change> ch;
  for (int n = 0; n < kMaxPads; ++n) {
    EXPECT_EQ(pads.Attach("guid-" + std::to_string(n), n, "Pad"), n);
  }
  EXPECT_EQ(pads.Attach("guid-9", 99, "Pad"), -1);
  pads.Detach(3, ch);
  EXPECT_EQ(pads.Attach("guid-9", 99, "Ninth"), 3);
  EXPECT_EQ(pads.Info(3).name, "Ninth");
}

TEST(PadSet, UnpluggedPadLetsGoOfEverythingItHeld) {
  PadSet pads;
  std::vector<Change> ch;
  pads.Attach("g", 1, "Pad");
  pads.SetButton(1, Button::A, true, ch);
  pads.SetAxis(1, Axis::LeftX, -32768, ch);
  pads.SetAxis(1, Axis::RightTrigger, 32767, ch);
  EXPECT_TRUE(pads.IsDown(Code(0, A)));
  EXPECT_TRUE(pads.IsDown(Code(0, Left)));
  ch.clear();
  pads.Detach(1, ch);
  ASSERT_EQ(ch.size(), 3u);
  for (const Change& c : ch) EXPECT_FALSE(c.down) << c.code;
  EXPECT_FALSE(pads.IsDown(Code(0, A)));
  // Plugged back in, it starts with nothing held.
  pads.Attach("g", 2, "Pad");
  EXPECT_FALSE(pads.IsDown(Code(0, Left)));
}

// A stick's way past a third of its travel counts; it lets go only below a quarter.
TEST(PadSet, StickDirectionsHaveADeadZoneAndHysteresis) {
  const struct {
    int value;
    bool right, left;
  } steps[] = {
      {10923, false, false},  // exactly a third: not yet
      {10924, true, false},   // past it
      {9000, true, false},    // resting near the edge: still right
      {8192, true, false},    // a quarter holds
      {8191, false, false},   // below it lets go
      {9000, false, false},   // and coming back to 9000 is not enough
      {-32768, false, true},  // the whole way left
      {-8192, false, true},   //
      {-8000, false, false},  //
      {32767, true, false},   //
      {-32768, false, true},  // straight across: right goes, left comes
  };
  PadSet pads;
  pads.Attach("g", 1, "Pad");
  std::vector<Change> ch;
  for (const auto& s : steps) {
    pads.SetAxis(1, Axis::LeftX, s.value, ch);
    EXPECT_EQ(pads.IsDown(Code(0, Right)), s.right) << s.value;
    EXPECT_EQ(pads.IsDown(Code(0, Left)), s.left) << s.value;
  }
}

TEST(PadSet, DpadAndLeftStickSteerAsOneTheRightStickAndTriggersOnTheirOwn) {
  PadSet pads;
  pads.Attach("g", 1, "Pad");
  std::vector<Change> ch;
  pads.SetButton(1, Button::DpadUp, true, ch);
  ASSERT_EQ(ch.size(), 1u);
  EXPECT_EQ(ch[0].code, Code(0, Up));
  EXPECT_TRUE(ch[0].down);
  ch.clear();
  pads.SetAxis(1, Axis::LeftY, -32768, ch);
  EXPECT_TRUE(ch.empty()) << "up is held already";
  pads.SetButton(1, Button::DpadUp, false, ch);
  EXPECT_TRUE(ch.empty()) << "the stick still holds it";
  EXPECT_TRUE(pads.IsDown(Code(0, Up)));
  pads.SetAxis(1, Axis::LeftY, 0, ch);
  ASSERT_EQ(ch.size(), 1u);
  EXPECT_FALSE(ch[0].down);

  ch.clear();
  pads.SetAxis(1, Axis::RightY, 20000, ch);
  pads.SetAxis(1, Axis::LeftTrigger, 20000, ch);
  pads.SetAxis(1, Axis::RightTrigger, 5000, ch);  // a light touch
  ASSERT_EQ(ch.size(), 2u);
  EXPECT_EQ(ch[0].code, Code(0, RightStickDown));
  EXPECT_EQ(ch[1].code, Code(0, LeftTrigger));
  EXPECT_FALSE(pads.IsDown(Code(0, Down)));
}

// Records what a routed press did.
struct Recorder : Sink {
  std::vector<std::string> log;
  void InputPressed(int code) override { log.push_back("press " + std::to_string(code)); }
  void InputCancelled(int code) override { log.push_back("cancel " + std::to_string(code)); }
  void PointerButton(bool down, bool right) override {
    log.push_back(std::string(right ? "right " : "") + (down ? "click" : "unclick"));
  }
};

TEST(PadRouter, APressMeansWhatItsScreenMadeItUntilLetGo) {
  const int a = Code(0, A), b = Code(0, B), back = Code(0, Back), left = Code(0, Left);
  const int x = Code(0, X);
  const struct {
    bool pointerScreen;
    int code;
    const char* press;  // what the press did; "" nothing
    bool held;          // the code reads down in a frame
  } cases[] = {
      {true, a, "click", false},        {true, b, "press 27", false},
      {true, back, "press 27", false},  {true, left, "", false},  // steers the pointer
      {true, x, "right click", false},  // the right button: lowers an option's level
      {false, a, "press 256", true},    {false, b, "press 257", true},
      {false, back, "press 27", false},  // Back is Escape in play too, and never bound
      {false, left, "press 269", true},
  };
  for (const auto& c : cases) {
    PadRouter r;
    Recorder rec;
    r.Route({c.code, true}, c.pointerScreen, true, rec);
    EXPECT_EQ(rec.log.empty() ? "" : rec.log[0], std::string(c.press)) << c.code;
    EXPECT_EQ(r.Held(c.code), c.held) << c.code;
    const bool escape = c.press == std::string("press 27");
    EXPECT_EQ(r.Held(vk::Escape), escape) << c.code;
    // The screen changes while it is held: the press keeps its meaning.
    r.Route({c.code, true}, !c.pointerScreen, true, rec);
    EXPECT_EQ(r.Held(c.code), c.held) << c.code;
    r.Route({c.code, false}, !c.pointerScreen, true, rec);
    EXPECT_FALSE(r.Held(c.code));
    EXPECT_FALSE(r.Held(vk::Escape));
    if (c.code == a && c.pointerScreen) {
      EXPECT_EQ(rec.log.back(), "unclick");
    }
    if (c.code == x && c.pointerScreen) {
      EXPECT_EQ(rec.log.back(), "right unclick");
    }
  }
}

TEST(PadRouter, PressesWithoutTheFocusAreNotSeenReleasesAre) {
  PadRouter r;
  Recorder rec;
  r.Route({Code(0, A), true}, false, false, rec);
  EXPECT_TRUE(rec.log.empty());
  EXPECT_FALSE(r.Held(Code(0, A)));
  r.Route({Code(0, X), true}, false, true, rec);
  r.Route({Code(0, X), false}, false, false, rec);
  EXPECT_FALSE(r.Held(Code(0, X)));
}

TEST(PadRouter, UnplugCancelsWhatThePadHeld) {
  PadRouter r;
  Recorder rec;
  r.Route({Code(2, A), true}, false, true, rec);     // a bomb in play
  r.Route({Code(2, Back), true}, false, true, rec);  // Escape
  r.Route({Code(2, Right), true}, true, true, rec);  // steering the pointer
  r.Unplugged({{Code(2, A), false}, {Code(2, Back), false}, {Code(2, Right), false}}, rec);
  EXPECT_EQ(rec.log,
            (std::vector<std::string>{"press 320", "press 27", "cancel 320", "cancel 27"}));
  double x = 100, y = 100;
  EXPECT_FALSE(r.MovePointer(x, y, 640, 480)) << "not even the tap of the d-pad is left";
}

TEST(PadRouter, PointerCrossesTheScreenInAboutASecondAndATapNudgesIt) {
  PadRouter r;
  Recorder rec;
  double x = 0, y = 240;
  r.Route({Code(0, Right), true}, true, true, rec);
  int frames = 0;
  while (x < 639 && frames < 100) {
    r.MovePointer(x, y, 640, 480);
    ++frames;
  }
  EXPECT_GE(frames, 30);  // 30 ms frames
  EXPECT_LE(frames, 37);
  EXPECT_EQ(x, 639) << "kept on the picture";
  EXPECT_EQ(y, 240);
  r.Route({Code(0, Right), false}, true, true, rec);
  EXPECT_FALSE(r.MovePointer(x, y, 640, 480));

  // Pressed and let go between two frames, the right stick still moves it, slowly.
  r.Route({Code(0, RightStickLeft), true}, true, true, rec);
  r.Route({Code(0, RightStickLeft), false}, true, true, rec);
  EXPECT_TRUE(r.MovePointer(x, y, 640, 480));
  EXPECT_EQ(x, 639 - PadRouter::kStartSpeed);
  EXPECT_FALSE(r.MovePointer(x, y, 640, 480));
}

}  // namespace
}  // namespace vt::pad
