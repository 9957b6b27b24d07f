#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/shell.h"
#include "engine/bmp.h"
#include "support/recording_host.h"
#include "support/shell_fixtures.h"

namespace shell_test {
namespace {

class InputTest : public TempDirTest {
 protected:
  RecordingHost host;
  RecordingAudio audio;
  Game g{host, audio};
};

TEST_F(InputTest, ScreenshotsTakeTheFirstFreeNumber) {
  g.BackBuffer.Fill(ToRgb565(MakeColorRef(0, 255, 0)));
  g.BackBuffer.Set(639, 479, ToRgb565(kWhite));
  for (int key = 0; key < 3; ++key) KeyPressed(g, 121);
  for (const char* name : {"screenshot0.bmp", "screenshot1.bmp", "screenshot2.bmp"}) {
    EXPECT_TRUE(std::filesystem::exists(name)) << name;
  }
  // What is saved is the back buffer as it stands.
  Surface shot = *LoadBitmapFile("screenshot2.bmp");
  ASSERT_EQ(shot.Width(), 640);
  ASSERT_EQ(shot.Height(), 480);
  EXPECT_EQ(shot.Pixels(), g.BackBuffer.Pixels());
}

TEST_F(InputTest, ScreenshotFillsAGapAndNeverOverwrites) {
  WriteText("Screenshot0.bmp", "keep0");
  WriteText("Screenshot2.bmp", "keep2");
  EXPECT_EQ(TakeScreenshot(g), "screenshot1.bmp");
  EXPECT_TRUE(std::filesystem::exists("screenshot1.bmp"));
  EXPECT_EQ(TakeScreenshot(g), "screenshot3.bmp");
  EXPECT_EQ(ReadBytes("Screenshot0.bmp"), (std::vector<uint8_t>{'k', 'e', 'e', 'p', '0'}));
  EXPECT_EQ(ReadBytes("Screenshot2.bmp"), (std::vector<uint8_t>{'k', 'e', 'e', 'p', '2'}));
}

TEST_F(InputTest, ScreenshotNamesAreMatchedWholeAndWithoutCase) {
  std::filesystem::create_directory("SCREENSHOT0.BMP");  // anything of the name keeps it
  WriteText("screenshot01.bmp", "x");                    // not how 1 is written
  WriteText("Screenshot1.bmp.tmp", "x");
  WriteText("screenshot-2.bmp", "x");
  EXPECT_EQ(TakeScreenshot(g), "screenshot1.bmp");
  EXPECT_EQ(TakeScreenshot(g), "screenshot2.bmp");
  EXPECT_TRUE(std::filesystem::is_directory("SCREENSHOT0.BMP"));
}

// One listing of the folder per press: with 3000 screenshots a press used to scan the
// folder 3000 times (seconds); now it costs milliseconds.
TEST_F(InputTest, ManyScreenshotsDoNotSlowThePressDown) {
  // Named as F10 writes them, so the lookup's "Screenshot" + n never matches exactly.
  for (int n = 0; n < 3000; ++n) WriteText("screenshot" + std::to_string(n) + ".bmp", "x");
  const auto start = std::chrono::steady_clock::now();
  for (int press = 0; press < 3; ++press) {
    EXPECT_EQ(TakeScreenshot(g), "screenshot" + std::to_string(3000 + press) + ".bmp");
  }
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
}

TEST_F(InputTest, FunctionKeys) {
  KeyPressed(g, 120);  // F9: nothing yet
  KeyPressed(g, 65);
  EXPECT_FALSE(host.closeRequested);
  EXPECT_EQ(host.fullScreenToggles, 0);
  EXPECT_FALSE(std::filesystem::exists("screenshot0.bmp"));

  KeyPressed(g, 122);
  KeyPressed(g, 122);
  EXPECT_EQ(host.fullScreenToggles, 2);
  EXPECT_FALSE(host.closeRequested);
  KeyPressed(g, 123);
  EXPECT_TRUE(host.closeRequested);
}

TEST_F(InputTest, MouseFlagsAndClicks) {
  g.ScreenState = static_cast<Screen>(42);  // a screen without a click branch
  struct Case {
    MouseButton button;
    uint8_t notLeft;
  };
  for (const Case& c : {Case{MouseButton::Left, 0}, Case{MouseButton::Right, 1},
                        Case{MouseButton::Middle, 1}, Case{MouseButton::Left, 0}}) {
    ButtonPressed(g, c.button);
    EXPECT_EQ(g.MouseHeld, 1);
    EXPECT_EQ(g.MouseNotLeft, c.notLeft);
  }
  EXPECT_EQ(audio.effects, (std::vector<int>{0, 0, 0, 0}));  // every press clicks

  // Two buttons down, one released: the hold ends at once; the flag of the last press stays.
  ButtonPressed(g, MouseButton::Right);
  ButtonReleased(g, MouseButton::Left);
  EXPECT_EQ(g.MouseHeld, 0);
  EXPECT_EQ(g.MouseNotLeft, 1);
  EXPECT_EQ(g.ScreenState, static_cast<Screen>(42));
}

TEST_F(InputTest, PointerFollowsTheMouse) {
  Sprite& pointer = g.Sprites.Create(SpriteKind::TImageSprite, "PointerSprite");
  g.PointerSprite = &pointer;
  PointerMoved(g, 639, 0);
  EXPECT_EQ(pointer.X, 639);
  EXPECT_EQ(pointer.Y, 0);
}

}  // namespace
}  // namespace shell_test
