#include <gtest/gtest.h>

#include <string>

#include "app/shell.h"
#include "engine/cp1251.h"
#include "support/recording_host.h"
#include "support/shell_fixtures.h"

namespace shell_test {
namespace {

class FrameTest : public GameFilesTest {
 protected:
  void SetUp() override {
    GameFilesTest::SetUp();
    StartUp(g);
    // Park the pointer and the sprites out of the way, then put a few where a test looks.
    for (int i = 0; i < g.Sprites.Count(); ++i) g.Sprites.At(i).Y = 900;
    PointerMoved(g, 600, 400);
  }
  // Compared in the buffer's own 16-bit form.
  Pixel16 At(int x, int y) const { return g.BackBuffer.Get(x, y); }
  bool Logged(const std::string& utf8, int x, int y, uint32_t color) const {
    for (const DrawnText& t : g.Canvas.Log()) {
      if (t.Text == Utf8ToCp1251(utf8) && t.X == x && t.Y == y && t.Color == color) return true;
    }
    return false;
  }

  RecordingHost host;
  RecordingAudio audio;
  Game g{host, audio};
};

TEST_F(FrameTest, SplashIsWhiteWithPictureAndLineButNoSprites) {
  g.LogoSprite->X = 10;
  g.LogoSprite->Y = 300;
  FrameTick(g, 0);

  EXPECT_EQ(At(5, 470), ToRgb565(kWhite));
  EXPECT_EQ(At(134, 350), ToRgb565(kWhite));  // the logo sprite is not drawn on the splash
  EXPECT_EQ(At(255, 165), ToRgb565(ItemColor(0, 6)));
  EXPECT_EQ(At(384, 404), ToRgb565(ItemColor(0, 6)));
  EXPECT_EQ(At(385, 165), ToRgb565(kWhite));
  EXPECT_TRUE(Logged("Представляет...", 290, 420, kBlack));
  EXPECT_TRUE(Logged("FPS:0", 0, 0, kWhite));  // white on white: invisible
  EXPECT_EQ(g.Canvas.FontColor, kWhite);
  EXPECT_EQ(At(600, 400), ToRgb565(ItemColor(0, 0)));  // the pointer is drawn all the same
}

TEST_F(FrameTest, UnknownStateShowsSpritesFrameRateAndPointerOnBlack) {
  g.ScreenState = static_cast<Screen>(42);
  g.LogoSprite->X = 10;
  g.LogoSprite->Y = 300;
  g.Canvas.FontColor = kBlack;  // whatever a step left, the frame starts in white
  FrameTick(g, 0);

  EXPECT_EQ(At(5, 470), ToRgb565(kBlack));
  EXPECT_EQ(At(134, 350), ToRgb565(ItemColor(0, 3)));  // its picture, centred in its box
  EXPECT_EQ(At(600, 400), ToRgb565(ItemColor(0, 0)));
  ASSERT_EQ(g.Canvas.Log().size(), 1u);
  EXPECT_TRUE(Logged("FPS:0", 0, 0, kWhite));
}

TEST_F(FrameTest, PointerIsDrawnAtItsRoundedPositionOverTheSprites) {
  g.ScreenState = static_cast<Screen>(42);
  g.PrizeSprite->X = 190;
  g.PrizeSprite->Y = 140;
  g.PointerSprite->X = 200.5;  // halves go to even: 200
  g.PointerSprite->Y = 151.5;  // 152
  FrameTick(g, 0);
  EXPECT_EQ(At(195, 145), ToRgb565(ItemColor(4, 0)));
  // The engine draws the pointer sprite at its truncated place (200, 151); the frame draws
  // the pointer again at the rounded one, so row 181 is reached and column 230 is not.
  EXPECT_EQ(At(229, 181), ToRgb565(ItemColor(0, 0)));
  EXPECT_EQ(At(230, 170), ToRgb565(kBlack));
}

TEST_F(FrameTest, LogHoldsOnlyThisFramesTextsAndTheFrameRate) {
  g.ScreenState = static_cast<Screen>(42);
  uint64_t now = 0;
  for (int i = 0; i < 80; ++i, now += 25) FrameTick(g, now);
  ASSERT_EQ(g.Canvas.Log().size(), 1u);
  EXPECT_GT(g.FramesPerSecond, 0);
  EXPECT_TRUE(Logged("FPS:" + std::to_string(g.FramesPerSecond), 0, 0, kWhite));
}

}  // namespace
}  // namespace shell_test
