// Window geometry and frame pacing of the platform layer (pure parts, no window needed).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/color.h"
#include "engine/surface.h"
#include "platform/pixel_convert.h"
#include "platform/present_rect.h"
#include "session/frame_pacing.h"

namespace {

struct FitCase {
  int outW, outH;
  vt::PresentRect want;
};

TEST(FitBuffer, WholeScaleCentredAndShrinkOnlyWhenTooSmall) {
  const FitCase cases[] = {
      {640, 480, {0, 0, 640, 480}},        // the window itself
      {1024, 768, {192, 144, 640, 480}},   // 1.6 fits: stays 1x, black border
      {1920, 1080, {320, 60, 1280, 960}},  // 2x
      {2560, 1440, {320, 0, 1920, 1440}},  // 3x, pillar-boxed
      {1280, 1024, {0, 32, 1280, 960}},    // 2x, letter-boxed
      {320, 480, {0, 120, 320, 240}},      // narrower than the buffer: shrink, aspect kept
      {640, 240, {160, 0, 320, 240}},      // lower than the buffer
      {0, 480, {0, 0, 0, 0}},              // minimised
  };
  for (const auto& c : cases) {
    vt::PresentRect r = vt::FitBuffer(c.outW, c.outH, 640, 480);
    EXPECT_EQ(r.x, c.want.x) << c.outW << "x" << c.outH;
    EXPECT_EQ(r.y, c.want.y) << c.outW << "x" << c.outH;
    EXPECT_EQ(r.w, c.want.w) << c.outW << "x" << c.outH;
    EXPECT_EQ(r.h, c.want.h) << c.outW << "x" << c.outH;
  }
}

struct MouseCase {
  int wx, wy, winW, winH, outW, outH;
  int bx, by;
};

TEST(WindowToBuffer, MapsThroughScaleAndBordersAndClamps) {
  const MouseCase cases[] = {
      {0, 0, 640, 480, 640, 480, 0, 0},
      {639, 479, 640, 480, 640, 480, 639, 479},
      {192, 144, 1024, 768, 1024, 768, 0, 0},       // top-left of the centred 1x picture
      {831, 623, 1024, 768, 1024, 768, 639, 479},   // its bottom-right
      {10, 10, 1024, 768, 1024, 768, 0, 0},         // in the border: clamped
      {1000, 760, 1024, 768, 1024, 768, 639, 479},  // other border
      {321, 61, 1920, 1080, 1920, 1080, 0, 0},      // 2x: two window pixels per buffer pixel
      {322, 62, 1920, 1080, 1920, 1080, 1, 1},
      {1599, 1019, 1920, 1080, 1920, 1080, 639, 479},
      {480, 270, 960, 540, 1920, 1080, 320, 240},  // high density: output twice the window
      {-5, 900, 640, 480, 640, 480, 0, 479},       // outside the window while dragging
  };
  for (const auto& c : cases) {
    vt::BufferPoint p = vt::WindowToBuffer(c.wx, c.wy, c.winW, c.winH, c.outW, c.outH, 640, 480);
    EXPECT_EQ(p.x, c.bx) << c.wx << "," << c.wy << " in " << c.outW << "x" << c.outH;
    EXPECT_EQ(p.y, c.by) << c.wx << "," << c.wy << " in " << c.outW << "x" << c.outH;
  }
}

TEST(FramePacer, ThirtyMsApartAndLateEventsAreOneStep) {
  vt::FramePacer pacer;
  EXPECT_TRUE(pacer.Due(5));  // the first frame comes at once
  pacer.Fired(5);
  EXPECT_FALSE(pacer.Due(34));
  EXPECT_EQ(pacer.WaitMs(20), 15u);
  EXPECT_TRUE(pacer.Due(35));
  EXPECT_EQ(pacer.WaitMs(35), 0u);
  // A frame that starts 200 ms late is one event; the next is again 30 ms after it, so no
  // burst of catch-up steps follows.
  pacer.Fired(235);
  EXPECT_FALSE(pacer.Due(236));
  EXPECT_EQ(pacer.WaitMs(236), 29u);
}

TEST(FocusTracker, EventsRuleAndSilenceCountsAsFocusAfterASecond) {
  vt::FocusTracker quiet;
  EXPECT_FALSE(quiet.Focused(5000));  // never shown: never focused
  EXPECT_EQ(quiet.WaitMs(5000), -1);
  quiet.Shown(100);
  EXPECT_FALSE(quiet.Focused(1099));
  EXPECT_EQ(quiet.WaitMs(600), 500);
  EXPECT_TRUE(quiet.Focused(1100));

  vt::FocusTracker told;
  told.Shown(100);
  told.Lost();  // the window manager spoke: no guessing any more
  EXPECT_FALSE(told.Focused(5000));
  EXPECT_EQ(told.WaitMs(5000), -1);
  told.Gained();
  EXPECT_TRUE(told.Focused(5000));
  told.Lost();
  EXPECT_FALSE(told.Focused(6000));
}

TEST(Rgb565ToXrgb8888, AgreesWithTheGamesOwnWideningForEveryPixel) {
  for (uint32_t p = 0; p <= 0xFFFF; ++p) {
    uint32_t ref = vt::FromRgb565(static_cast<vt::Pixel16>(p));  // $00BBGGRR
    uint32_t want = (vt::RedOf(ref) << 16) | (vt::GreenOf(ref) << 8) | vt::BlueOf(ref);
    ASSERT_EQ(vt::Rgb565ToXrgb8888(static_cast<vt::Pixel16>(p)), want) << p;
  }
}

// A 4 x 2 picture with a distinct colour per pixel, shown in a 12 x 6 destination.
class ScaleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) src.Set(x, y, static_cast<vt::Pixel16>(0x0801 * (1 + x + 4 * y)));
    }
  }
  uint32_t Src(int x, int y) const { return vt::Rgb565ToXrgb8888(src.Get(x, y)); }
  uint32_t At(int x, int y) const { return dst[static_cast<size_t>(y) * kW + x]; }
  void Scale(vt::PresentRect r, uint32_t alpha = 0) {
    vt::ScaleToXrgb8888(src, reinterpret_cast<uint8_t*>(dst.data()), kW * 4, r, alpha);
  }

  static constexpr int kW = 12, kH = 6;
  static constexpr uint32_t kUntouched = 0xDEADBEEF;
  vt::Surface src{4, 2};
  std::vector<uint32_t> dst = std::vector<uint32_t>(kW * kH, kUntouched);
};

TEST_F(ScaleFixture, WholeStepsRepeatEachPixelAndStayInsideTheRect) {
  Scale({2, 1, 8, 4});  // 2x at (2, 1)
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      bool inside = x >= 2 && x < 10 && y >= 1 && y < 5;
      uint32_t want = inside ? Src((x - 2) / 2, (y - 1) / 2) : kUntouched;
      ASSERT_EQ(At(x, y), want) << x << "," << y;
    }
  }
}

TEST_F(ScaleFixture, OneToOneAndShrinkingSampleTheNearestPixelAndSetAlpha) {
  Scale({0, 0, 4, 2}, 0xFF000000u);
  EXPECT_EQ(At(0, 0), Src(0, 0) | 0xFF000000u);
  EXPECT_EQ(At(3, 1), Src(3, 1) | 0xFF000000u);
  EXPECT_EQ(At(4, 0), kUntouched);

  Scale({6, 3, 2, 1});  // half size: every other pixel of the top row
  EXPECT_EQ(At(6, 3), Src(0, 0));
  EXPECT_EQ(At(7, 3), Src(2, 0));
  EXPECT_EQ(At(8, 3), kUntouched);
  EXPECT_EQ(At(6, 4), kUntouched);
}

// Rows as wide as the game's, cut into blocks of a fixed width with a ragged end: every
// whole step must repeat every pixel, the last ones of the row included.
// The changed-only conversion keeps the target equal to a full conversion, frame after
// frame, whatever changed: nothing, one pixel at a row's ragged end, a speck, everything.
// The rows it reports cover every row it wrote.
TEST(ScaleChangedToXrgb8888, TargetStaysEqualToAFullConversion) {
  for (int k : {1, 2}) {
    const int sw = 37, sh = 5, w = sw * k + 3, h = sh * k + 2;
    const vt::PresentRect r{2, 1, sw * k, sh * k};
    vt::Surface src{sw, sh};
    std::vector<vt::Pixel16> shown;
    std::vector<uint32_t> target(static_cast<size_t>(w) * h, 0), full = target;
    uint32_t seed = 12345;
    const auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    struct Change {
      const char* what;
      int pixels;               // random pixels changed; -1 changes every pixel
      int wantFirst, wantLast;  // rows reported, -1 when any may be
    };
    const Change changes[] = {{"first frame", 0, 0, sh}, {"nothing", 0, 0, 0},
                              {"ragged end", 1, 3, 4},   {"speck", 3, -1, -1},
                              {"everything", -1, 0, sh}, {"nothing again", 0, 0, 0}};
    for (const Change& c : changes) {
      if (c.pixels < 0) {
        for (int y = 0; y < sh; ++y) {
          for (int x = 0; x < sw; ++x) src.Set(x, y, static_cast<vt::Pixel16>(next() >> 16));
        }
      } else if (c.wantFirst == 3) {
        src.Set(sw - 1, 3, static_cast<vt::Pixel16>(src.Get(sw - 1, 3) ^ 0x0841));
      } else {
        for (int i = 0; i < c.pixels; ++i) {
          src.Set(static_cast<int>(next() >> 8) % sw, static_cast<int>(next() >> 8) % sh,
                  static_cast<vt::Pixel16>(next() >> 16));
        }
      }
      const vt::ChangedRows rows = vt::ScaleChangedToXrgb8888(
          src, shown, reinterpret_cast<uint8_t*>(target.data()), w * 4, r, 0xFF000000u);
      vt::ScaleToXrgb8888(src, reinterpret_cast<uint8_t*>(full.data()), w * 4, r, 0xFF000000u);
      ASSERT_EQ(target, full) << c.what << ", k " << k;
      if (c.wantFirst >= 0) {
        EXPECT_EQ(rows.first, c.wantFirst) << c.what;
        EXPECT_EQ(rows.last, c.wantLast) << c.what;
      }
    }
  }
}

TEST(ScaleToXrgb8888, WideRowsMatchThePixelByPixelWidening) {
  for (int width : {1, 15, 16, 17, 37, 640}) {
    vt::Surface src{width, 2};
    for (int x = 0; x < width; ++x) {
      src.Set(x, 0, static_cast<vt::Pixel16>(x * 2654435761u >> 16));
      src.Set(x, 1, static_cast<vt::Pixel16>(~x * 40503u));
    }
    for (int k : {1, 2, 3}) {
      const int w = width * k, h = 2 * k;
      std::vector<uint32_t> dst(static_cast<size_t>(w) * h);
      vt::ScaleToXrgb8888(src, reinterpret_cast<uint8_t*>(dst.data()), w * 4, {0, 0, w, h},
                          0xFF000000u);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          ASSERT_EQ(dst[static_cast<size_t>(y) * w + x],
                    vt::Rgb565ToXrgb8888(src.Get(x / k, y / k)) | 0xFF000000u)
              << "width " << width << " k " << k << " at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace

// A tap that presses and releases between two frames must still be seen by one frame.
TEST(TapKeeper, HoldsBackAReleaseUntilAFrameSawThePress) {
  vt::TapKeeper taps;
  EXPECT_TRUE(taps.Released());  // nothing pressed: releases pass
  EXPECT_FALSE(taps.Pressed());
  EXPECT_FALSE(taps.Released());  // same frame as the press: held back
  EXPECT_TRUE(taps.FrameRan());   // delivered after the frame
  EXPECT_FALSE(taps.FrameRan());

  EXPECT_FALSE(taps.Pressed());
  EXPECT_FALSE(taps.FrameRan());
  EXPECT_TRUE(taps.Released());  // a normal click: a frame saw the press

  EXPECT_FALSE(taps.Pressed());
  EXPECT_FALSE(taps.Released());
  EXPECT_TRUE(taps.Pressed());  // a second press first delivers the held-back release
  EXPECT_FALSE(taps.Released());
  EXPECT_TRUE(taps.FrameRan());
}

// A key pressed and released between two frames was never seen by the frame's poll.
TEST(KeyTapKeeper, AKeyTappedBetweenFramesReadsDownForOneFrame) {
  vt::KeyTapKeeper keys;
  vt::KeyboardState frame;
  keys.Pressed('A');  // ... and released: the device reports it up by the next frame
  keys.Pressed(0);    // keys without a code and codes past 255 are nobody's
  keys.Pressed(300);
  frame.Clear();
  keys.AddTo(frame);
  EXPECT_TRUE(frame.IsDown('A'));
  for (int k = 1; k < 256; ++k) {
    if (k != 'A') {
      EXPECT_FALSE(frame.IsDown(k)) << k;
    }
  }
  frame.Clear();
  keys.AddTo(frame);
  EXPECT_FALSE(frame.IsDown('A')) << "one frame only";

  frame.Clear();
  frame.Set(38, true);  // held, as the device reports it: untouched
  keys.Pressed('B');
  keys.AddTo(frame);
  EXPECT_TRUE(frame.IsDown(38));
  EXPECT_TRUE(frame.IsDown('B'));

  keys.Pressed('C');
  keys.Clear();  // the focus went elsewhere before the frame
  frame.Clear();
  keys.AddTo(frame);
  EXPECT_FALSE(frame.IsDown('C'));
}
