#include <gtest/gtest.h>

#include <vector>

#include "engine/blend.h"
#include "engine/sprite.h"

namespace {

using vt::Pixel16;
using vt::SpriteKind;
using vt::Surface;
using vt::ToRgb565;

constexpr Pixel16 kRed = ToRgb565(0x000000FF);
constexpr Pixel16 kGreen = ToRgb565(0x0000FF00);
constexpr Pixel16 kBlue = ToRgb565(0x00FF0000);
constexpr Pixel16 kWhite = ToRgb565(0x00FFFFFF);
constexpr Pixel16 kBlack = 0;
constexpr uint32_t kKey = 0x00FF00FF;

// Item 0: three 2 x 2 patterns, solid red, green and blue; pattern 0 has its bottom-right
// pixel keyed out. Item 1: one 6 x 6 white pattern.
class EngineSprites : public ::testing::Test {
 protected:
  EngineSprites() : target(16, 12) {
    vt::PictureItem small;
    small.Picture.Resize(6, 2);
    for (int x = 0; x < 6; ++x) {
      for (int y = 0; y < 2; ++y) small.Picture.Set(x, y, x < 2 ? kRed : x < 4 ? kGreen : kBlue);
    }
    small.Picture.Set(1, 1, ToRgb565(kKey));
    small.PatternWidth = small.PatternHeight = 2;
    small.TransparentColor = kKey;
    vt::PictureItem big;
    big.Picture.Resize(6, 6);
    big.Picture.Fill(kWhite);
    big.TransparentColor = kKey;
    list.Items() = {small, big};
    target.Fill(kBlack);
  }

  vt::Sprite& Make(SpriteKind kind, double x, double y, int w, int h, int item = 0) {
    vt::Sprite& s = engine.Create(kind, "test");
    s.SetPicture(&list, item);
    s.X = x;
    s.Y = y;
    s.Width = w;
    s.Height = h;
    return s;
  }

  // How many target pixels differ from `v`.
  int CountNot(Pixel16 v) const {
    int n = 0;
    for (Pixel16 p : target.Pixels()) n += p != v;
    return n;
  }

  vt::PictureList list{"Test"};
  vt::SpriteEngine engine;
  Surface target;
};

TEST_F(EngineSprites, ImageSpriteCentresItsPatternInTheTruncatedBox) {
  struct Case {
    double x, y;
    int w, h;
    int left, top;  // where the pattern's top-left lands
  };
  const std::vector<Case> cases = {
      {3.9, 2.2, 6, 6, 5, 4},   // (6 - 2) / 2 = 2
      {3.0, 2.0, 5, 5, 4, 3},   // (5 - 2) / 2 = 1, whole division
      {-0.9, 0.5, 2, 2, 0, 0},  // truncated toward zero, not down
      {4.0, 4.0, 1, 1, 4, 4},   // (1 - 2) / 2 = 0: a box smaller than the pattern
      {4.0, 4.0, -1, 3, 3, 4},  // (-1 - 2) / 2 = -1
  };
  for (const Case& c : cases) {
    target.Fill(kBlack);
    vt::Sprite s;
    s.SetPicture(&list, 0);
    s.X = c.x;
    s.Y = c.y;
    s.Width = c.w;
    s.Height = c.h;
    s.AnimPos = 1;  // green
    s.Draw(target);
    SCOPED_TRACE(testing::Message() << "box " << c.x << "," << c.y << " " << c.w << "x" << c.h);
    EXPECT_EQ(target.Get(c.left, c.top), kGreen);
    EXPECT_EQ(target.Get(c.left + 1, c.top + 1), kGreen);
    EXPECT_EQ(CountNot(kBlack), 4);
  }
}

TEST_F(EngineSprites, PatternIsTheWholePartOfTheAnimationPosition) {
  struct Case {
    double anim;
    int pattern;
    Pixel16 shown;
  };
  const std::vector<Case> cases = {
      {0.0, 0, kRed},     {1.99, 1, kGreen}, {2.5, 2, kBlue},
      {-0.5, 0, kRed},    {3.0, 3, kBlack},  // beyond the picture: nothing
      {-1.0, -1, kBlack},
  };
  for (const Case& c : cases) {
    target.Fill(kBlack);
    vt::Sprite s;
    s.SetPicture(&list, 0);
    s.Width = s.Height = 2;
    s.AnimPos = c.anim;
    EXPECT_EQ(s.Pattern(), c.pattern) << c.anim;
    s.Draw(target);
    EXPECT_EQ(target.Get(0, 0), c.shown) << c.anim;
  }

  vt::Sprite none;  // no picture at all
  none.Width = none.Height = 4;
  none.Draw(target);
  EXPECT_EQ(none.PatternWidth(), 0);
  vt::Sprite missing;
  missing.SetPicture(&list, 7);
  missing.Width = missing.Height = 4;
  target.Fill(kBlack);
  missing.Draw(target);
  EXPECT_EQ(CountNot(kBlack), 0);
}

TEST_F(EngineSprites, ImageSpriteExStretchesToTheBoxAndBlends) {
  vt::Sprite s;
  s.Kind = SpriteKind::TImageSpriteEx;
  s.SetPicture(&list, 0);
  s.X = 2.7;
  s.Y = 1;
  s.Width = 4;
  s.Height = 6;
  s.Draw(target);
  EXPECT_EQ(target.Get(2, 1), kRed);
  EXPECT_EQ(target.Get(5, 3), kRed);
  EXPECT_EQ(target.Get(4, 4), kBlack);  // keyed quarter, 2 x 3 pixels
  EXPECT_EQ(target.Get(5, 6), kBlack);
  EXPECT_EQ(CountNot(kBlack), 24 - 6);

  target.Fill(kWhite);
  s.Alpha = 64;
  s.Draw(target);
  EXPECT_EQ(target.Get(2, 1), vt::Blend565(kRed, kWhite, 64));
  EXPECT_NE(target.Get(2, 1), kRed);
  EXPECT_EQ(target.Get(4, 4), kWhite);

  target.Fill(kWhite);
  s.Alpha = 0;
  s.Draw(target);
  EXPECT_EQ(CountNot(kWhite), 0);
}

TEST_F(EngineSprites, BackgroundSpriteDrawsChipsAtTheirCells) {
  vt::Sprite s;
  s.Kind = SpriteKind::TBackgroundSprite;
  s.SetPicture(&list, 0);
  s.X = 1.5;
  s.Y = 2;
  s.SetMapSize(3, 2);
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 2; ++r) EXPECT_EQ(s.Chip(c, r), 0);
  }
  s.SetChip(0, 0, 1);
  s.SetChip(1, 0, -1);  // skipped
  s.SetChip(2, 0, 2);
  s.SetChip(0, 1, 9);  // no such pattern: nothing
  s.SetChip(3, 0, 1);  // outside: ignored
  s.SetChip(-1, 0, 1);
  s.SetChip(0, 2, 1);
  EXPECT_EQ(s.Chip(3, 0), -1);
  EXPECT_EQ(s.Chip(0, -1), -1);
  EXPECT_EQ(s.Chip(2, 0), 2);
  s.Draw(target);

  EXPECT_EQ(target.Get(1, 2), kGreen);  // chip (0, 0) at (X, Y)
  EXPECT_EQ(target.Get(3, 2), kBlack);  // chip (1, 0) skipped
  EXPECT_EQ(target.Get(5, 3), kBlue);   // chip (2, 0)
  EXPECT_EQ(target.Get(1, 4), kBlack);  // chip (0, 1) out of range
  EXPECT_EQ(target.Get(3, 4), kRed);    // chip (1, 1) = 0
  EXPECT_EQ(target.Get(4, 5), kBlack);  // its keyed pixel
  EXPECT_EQ(target.Get(5, 4), kRed);    // chip (2, 1)
  EXPECT_EQ(CountNot(kBlack), 4 + 4 + 3 + 3);

  s.SetMapSize(2, 1);
  EXPECT_EQ(s.Chip(0, 0), 0);
  EXPECT_EQ(s.Chip(2, 0), -1);
}

TEST_F(EngineSprites, EngineDrawsLastCreatedFirstSoEarlierLieOnTop) {
  Make(SpriteKind::TImageSprite, 0, 0, 2, 2).AnimPos = 2;  // blue, created first: on top
  Make(SpriteKind::TImageSprite, 1, 1, 2, 2).AnimPos = 1;  // green
  Make(SpriteKind::TImageSpriteEx, 0, 0, 4, 4, 1);         // white, created last: bottom
  engine.Draw(target);
  EXPECT_EQ(target.Get(0, 0), kBlue);
  EXPECT_EQ(target.Get(1, 1), kBlue);
  EXPECT_EQ(target.Get(2, 2), kGreen);
  EXPECT_EQ(target.Get(3, 3), kWhite);
  EXPECT_EQ(target.Get(4, 4), kBlack);
}

TEST_F(EngineSprites, EngineSkipsSpritesWhoseBoxMissesTheScreen) {
  // 6 x 6 pattern centred in 2 x 2 boxes: it reaches 2 pixels beyond each box.
  Make(SpriteKind::TImageSprite, -2, 4, 2, 2, 1);  // box left of the screen
  Make(SpriteKind::TImageSprite, 4, 12, 2, 2, 1);  // box just below it
  Make(SpriteKind::TImageSprite, 16, 4, 2, 2, 1);  // box just right of it
  engine.Draw(target);
  EXPECT_EQ(CountNot(kBlack), 0);

  Make(SpriteKind::TImageSprite, 15.5, 11.5, 2, 2, 1);  // one box pixel on screen
  engine.Draw(target);
  EXPECT_EQ(target.Get(13, 9), kWhite);
  EXPECT_EQ(target.Get(12, 9), kBlack);

  // A background sprite's box is its map; parked below the screen it is not drawn.
  target.Fill(kBlack);
  vt::SpriteEngine second;
  vt::Sprite& arena = second.Create(SpriteKind::TBackgroundSprite, "arena");
  arena.SetPicture(&list, 0);
  arena.SetMapSize(2, 2);
  arena.Y = 12;
  second.Draw(target);
  EXPECT_EQ(CountNot(kBlack), 0);
  arena.Y = 9;
  arena.X = -3;
  second.Draw(target);
  EXPECT_EQ(target.Get(0, 9), kRed);     // chip (1, 0) at (-1, 9)
  EXPECT_EQ(target.Get(0, 10), kBlack);  // its keyed pixel
  EXPECT_EQ(target.Get(0, 11), kRed);    // chip (1, 1)
}

}  // namespace
