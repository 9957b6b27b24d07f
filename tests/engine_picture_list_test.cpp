/*
 * Checks picture lists from drawing to storage: cutting a picture into patterns, keyed, clipped,
 * stretched and blended drawing, the binary list format, and bitmap files. Most tests build items
 * in memory with TwoPatterns and ListOf, draw them on a small Surface and compare single pixels.
 * The tests that touch the disk use the EngineFiles fixture, which makes a temporary directory the
 * working directory, so they can use bare file names. Failed loads are checked both for their
 * error and for leaving the earlier pictures in place.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/blend.h"
#include "engine/bmp.h"
#include "engine/files.h"
#include "engine/picture_list.h"
#include "engine/random.h"

namespace {

using vt::PictureItem;
using vt::PictureList;
using vt::Pixel16;
using vt::Surface;
using vt::ToRgb565;

constexpr uint32_t kKey = 0x00FF00FF;  // magenta
// Colour refs hold red in the low byte and blue in the third, so 0x000000FF is red and 0x00FF0000
// is blue.
constexpr Pixel16 kRed = ToRgb565(0x000000FF);
constexpr Pixel16 kGreen = ToRgb565(0x0000FF00);
constexpr Pixel16 kBlue = ToRgb565(0x00FF0000);
constexpr Pixel16 kBlack = 0;

// A 4 x 2 picture cut into two 2 x 2 patterns: pattern 0 red with a keyed pixel at (1, 1),
// pattern 1 green with a blue pixel at (0, 1).
PictureItem TwoPatterns() {
  PictureItem item;
  item.Picture.Resize(4, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) item.Picture.Set(x, y, x < 2 ? kRed : kGreen);
  }
  item.Picture.Set(1, 1, ToRgb565(kKey));
  // Picture column 2 is column 0 of pattern 1.
  item.Picture.Set(2, 1, kBlue);
  item.PatternWidth = 2;
  item.PatternHeight = 2;
  item.TransparentColor = kKey;
  return item;
}

// Fills the list directly through Items(), so the drawing tests depend on neither the file format
// nor the disk.
PictureList ListOf(std::vector<PictureItem> items) {
  PictureList list("Test");
  list.Items() = std::move(items);
  return list;
}

// Runs a test body in a fresh temporary directory, restoring the working directory after.
class EngineFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before anything else changes, because TearDown needs it to get back.
    old_ = std::filesystem::current_path();
    char tmpl[] = "/tmp/vt_engine_XXXXXX";
    // mkdtemp writes the final name over the X characters, so tmpl must be a writable array and is
    // read only afterwards.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // Leave the directory before deleting it, or the process would be left standing in a directory
    // that no longer exists.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static void WriteRaw(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(vt::WriteFileReplacing(name, bytes));
  }

 private:
  std::filesystem::path old_, dir_;
};

TEST(EnginePictureList, PatternCountIsWholeCellsRowByRow) {
  struct Case {
    int w, h, pw, ph, count;
    int p, ox, oy;  // a pattern and its origin
  };
  // Patterns are numbered along a row, then down. For 6 x 4 cut by 2 x 2 there are 3 columns, so
  // pattern 4 is in column 4 % 3 = 1 and row 4 / 3 = 1, with its origin at (2, 2).
  const std::vector<Case> cases = {
      {4, 2, 2, 2, 2, 1, 2, 0},      {5, 5, 2, 2, 4, 3, 2, 2},  // partial cells do not count
      {4, 2, 0, 0, 1, 0, 0, 0},      {4, 2, 0, 1, 2, 1, 0, 1},  // 0 means the picture's size
      {6, 4, 2, 2, 6, 4, 2, 2},      {3, 3, 4, 4, 0, 0, 0, 0},  // pattern bigger than picture
      {60, 30, 30, 30, 2, 1, 30, 0},
  };
  for (const Case& c : cases) {
    PictureItem item;
    item.Picture.Resize(c.w, c.h);
    item.PatternWidth = c.pw;
    item.PatternHeight = c.ph;
    EXPECT_EQ(item.PatternCount(), c.count) << c.w << "x" << c.h << " by " << c.pw << "x" << c.ph;
    // With no whole cell there is no pattern whose origin could be asked for.
    if (c.count > 0) {
      int x = -1, y = -1;
      item.PatternOrigin(c.p, x, y);
      EXPECT_EQ(x, c.ox);
      EXPECT_EQ(y, c.oy);
    }
  }
}

TEST(EnginePictureList, DrawKeysOutTransparentColourAndClips) {
  PictureList list = ListOf({TwoPatterns()});
  Surface target(4, 4);
  target.Fill(kBlack);

  list.Draw(target, 1, 1, 0, 0);
  EXPECT_EQ(target.Get(1, 1), kRed);
  EXPECT_EQ(target.Get(2, 1), kRed);
  EXPECT_EQ(target.Get(1, 2), kRed);
  EXPECT_EQ(target.Get(2, 2), kBlack);  // keyed out
  EXPECT_EQ(target.Get(0, 0), kBlack);
  EXPECT_EQ(target.Get(3, 3), kBlack);

  // Pattern 1 half off the top-left and the bottom-right corners.
  target.Fill(kBlack);
  // Only the pattern's (1, 1) pixel is left on the target, landing at (0, 0).
  list.Draw(target, -1, -1, 0, 1);
  EXPECT_EQ(target.Get(0, 0), kGreen);
  EXPECT_EQ(target.Get(1, 0), kBlack);
  // Now only the pattern's top-left pixel is visible. One row higher, in the next call, its blue
  // (0, 1) pixel lands on (3, 3) instead.
  list.Draw(target, 3, 3, 0, 1);
  EXPECT_EQ(target.Get(3, 3), kGreen);
  list.Draw(target, 3, 2, 0, 1);
  EXPECT_EQ(target.Get(3, 3), kBlue);
}

TEST(EnginePictureList, KeyIsComparedInSixteenBitForm) {
  // A colour one step off the key in 24 bits falls on the same 16-bit value: keyed too.
  PictureItem item = TwoPatterns();
  // Blue 0xFC and red 0xFA both keep 31 in their upper five bits, just as 0xFF does.
  item.TransparentColor = 0x00FC00FA;
  ASSERT_EQ(ToRgb565(item.TransparentColor), ToRgb565(kKey));
  PictureList list = ListOf({item});
  Surface target(2, 2);
  list.Draw(target, 0, 0, 0, 0);
  EXPECT_EQ(target.Get(1, 1), kBlack);

  // Without transparency the key colour is an ordinary colour.
  list.Item(0).Transparent = false;
  list.Draw(target, 0, 0, 0, 0);
  EXPECT_EQ(target.Get(1, 1), ToRgb565(kKey));
}

TEST(EnginePictureList, NothingIsDrawnForPatternOrItemOutOfRange) {
  PictureList list = ListOf({TwoPatterns()});
  Surface target(4, 4);
  target.Fill(kBlack);
  // Pairs of item and pattern. The list has only item 0 with patterns 0 and 1, so these are the
  // first values past either end.
  const std::vector<std::pair<int, int>> bad = {{0, -1}, {0, 2}, {1, 0}, {-1, 0}};
  for (auto [n, p] : bad) {
    list.Draw(target, 0, 0, n, p);
    list.StretchDraw(target, 0, 0, 4, 4, n, p, 255);
  }
  for (Pixel16 px : target.Pixels()) EXPECT_EQ(px, kBlack);
}

TEST(EnginePictureList, StretchDrawScalesKeysAndBlends) {
  PictureList list = ListOf({TwoPatterns()});
  Surface target(5, 5);
  target.Fill(kBlack);

  // Each pattern pixel becomes a 2 x 2 block starting at (1, 1), so the blue one covers columns 1
  // and 2 of rows 3 and 4.
  list.StretchDraw(target, 1, 1, 4, 4, 0, 1, 255);  // green, blue bottom-left, doubled
  EXPECT_EQ(target.Get(0, 0), kBlack);
  EXPECT_EQ(target.Get(1, 1), kGreen);
  EXPECT_EQ(target.Get(4, 2), kGreen);
  EXPECT_EQ(target.Get(1, 3), kBlue);
  EXPECT_EQ(target.Get(2, 4), kBlue);
  EXPECT_EQ(target.Get(3, 4), kGreen);

  // Shrunk to 1 x 1: the pattern's top-left pixel.
  target.Fill(kBlack);
  list.StretchDraw(target, 0, 0, 1, 1, 0, 1, 255);
  EXPECT_EQ(target.Get(0, 0), kGreen);
  EXPECT_EQ(target.Get(1, 0), kBlack);

  // Half opacity over white; the keyed pixel leaves the white alone.
  const Pixel16 white = ToRgb565(0x00FFFFFF);
  target.Fill(white);
  list.StretchDraw(target, 0, 0, 2, 2, 0, 0, 128);
  EXPECT_EQ(target.Get(0, 0), vt::Blend565(kRed, white, 128));
  // The same result worked out by hand, independent of Blend565: red stays 31, green is 63 * 127 /
  // 255 = 31 and blue is 31 * 127 / 255 = 15, fractions dropped.
  EXPECT_EQ(target.Get(0, 0), (31 << 11) | (31 << 5) | 15);  // 128/255 red, 127/255 white
  EXPECT_EQ(target.Get(1, 1), white);

  // Opacity 0 or below draws nothing.
  target.Fill(white);
  list.StretchDraw(target, 0, 0, 2, 2, 0, 0, 0);
  list.StretchDraw(target, 0, 0, 2, 2, 0, 0, -5);
  EXPECT_EQ(target.Get(0, 0), white);
}

TEST(EnginePictureList, WideRowsFollowTheSamePixelRules) {
  // Rows long enough for the eight-at-a-time paths, with ragged ends, against the rules
  // applied pixel by pixel.
  vt::Rng rng;
  PictureItem item;
  item.Picture.Resize(37, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 37; ++x) {
      // Key pixels are planted on purpose: a random 16-bit value would seldom hit the key, and
      // groups of eight would hardly ever mix kept and skipped pixels.
      item.Picture.Set(x, y, rng.Random(4) == 0 ? ToRgb565(kKey) : Pixel16(rng.Random(65536)));
    }
  }
  item.TransparentColor = kKey;
  PictureList list = ListOf({item});
  Surface under(45, 7);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 45; ++x) under.Set(x, y, Pixel16(rng.Random(65536)));
  }
  for (bool keyed : {true, false}) {
    list.Item(0).Transparent = keyed;
    for (int alpha : {255, 200, 1}) {
      for (int scale : {1, 2}) {
        // A fresh copy for each case, as blending depends on what is already there. The original
        // stays intact for working out the expected pixels.
        Surface target = under;
        // Starting at -3 cuts the left end of each row. At scale 1 the picture ends inside the
        // target after 34 visible columns; at scale 2 its 74 columns are clipped on the right as
        // well.
        list.StretchDraw(target, -3, 1, 37 * scale, 5, 0, 0, alpha);
        for (int y = 0; y < 7; ++y) {
          for (int x = 0; x < 45; ++x) {
            Pixel16 expect = under.Get(x, y);
            // Target column x shows stretched column x + 3, which cannot be negative here, so only
            // the right end needs a test.
            if (y >= 1 && y < 6 && x + 3 < 37 * scale) {
              // Integer division picks the nearest source column to the left: at scale 2, target
              // column 0 shows source column 3 / 2 = 1.
              const Pixel16 s = item.Picture.Get((x + 3) / scale, y - 1);
              if (!keyed || s != ToRgb565(kKey)) expect = vt::Blend565(s, expect, alpha);
            }
            ASSERT_EQ(target.Get(x, y), expect) << "keyed " << keyed << " alpha " << alpha
                                                << " scale " << scale << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(EnginePictureList, EncodeDecodeRoundTrip) {
  PictureItem second;
  second.Picture.Resize(3, 1);
  second.Picture.Set(0, 0, ToRgb565(0x00123456));
  second.Picture.Set(2, 0, ToRgb565(0x00FFFFFF));
  // A size of 0 has to come back as 0, not replaced by the picture's own size.
  second.PatternWidth = 0;
  second.PatternHeight = 0;
  second.Transparent = false;
  second.TransparentColor = 0x00000000;
  const std::vector<PictureItem> items = {TwoPatterns(), second};

  const std::vector<uint8_t> data = vt::EncodePictureList(items);
  // An 8-byte list header, then for each item a 13-byte header and 3 bytes a pixel: 8 + 37 + 22 =
  // 67. The 9-byte row of the second picture is not padded, unlike in a bitmap file.
  ASSERT_EQ(data.size(), 8u + (13 + 4 * 2 * 3) + (13 + 3 * 1 * 3));
  EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "VDXG");
  // 24-bit pixels: red is stored as R, G, B = FF, 00, 00.
  EXPECT_EQ(data[8 + 13], 0xFF);
  EXPECT_EQ(data[8 + 14], 0x00);
  EXPECT_EQ(data[8 + 15], 0x00);

  const vt::Outcome<std::vector<PictureItem>> decoded = vt::DecodePictureList(data, "x.dxg");
  ASSERT_TRUE(decoded);
  const std::vector<PictureItem>& back = *decoded;
  ASSERT_EQ(back.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(back[i].Picture.Width(), items[i].Picture.Width());
    EXPECT_EQ(back[i].Picture.Height(), items[i].Picture.Height());
    // Storing 24-bit pixels loses nothing: a 16-bit pixel widened to 24 bits must fall back on the
    // same value.
    EXPECT_EQ(back[i].Picture.Pixels(), items[i].Picture.Pixels());
    EXPECT_EQ(back[i].PatternWidth, items[i].PatternWidth);
    EXPECT_EQ(back[i].PatternHeight, items[i].PatternHeight);
    EXPECT_EQ(back[i].Transparent, items[i].Transparent);
    EXPECT_EQ(back[i].TransparentColor, items[i].TransparentColor);
  }
  EXPECT_TRUE(vt::DecodePictureList(vt::EncodePictureList({}), "empty.dxg")->empty());
}

TEST(EnginePictureList, BadDataIsRefusedNamingTheFile) {
  const std::vector<uint8_t> good = vt::EncodePictureList({TwoPatterns()});
  // Changes one byte in a copy of valid data, so each such case can be refused for that byte
  // alone.
  auto with = [&](size_t offset, uint8_t value) {
    std::vector<uint8_t> d = good;
    d[offset] = value;
    return d;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
  };
  // The offsets follow the layout: version at 4, item count at 6, then the first item's width at
  // 8, height at 10, pattern sizes at 12 and 14, flag at 16 and key colour at 17 to 20. Numbers
  // are stored low byte first, so 0x10 at offset 9 turns width 4 into 4100, and 0x20 at offset 13
  // turns pattern width 2 into 8194.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"short header", {'V', 'D', 'X'}},
      {"wrong magic", with(0, 'X')},
      {"wrong version", with(4, 2)},
      {"more items than stored", with(6, 2)},
      {"cut in the pixels", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"cut in the item header", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
      {"width 0", with(8, 0)},
      {"width above 4096", with(9, 0x10)},
      {"height 0", with(10, 0)},
      {"pattern width above 4096", with(13, 0x20)},
      {"transparency flag 2", with(16, 2)},
      {"key colour above 24 bits", with(20, 1)},
      {"garbage", std::vector<uint8_t>(64, 0xA5)},
  };
  for (const Case& c : cases) {
    const vt::Outcome<std::vector<PictureItem>> decoded =
        vt::DecodePictureList(c.data, "broken.dxg");
    ASSERT_FALSE(decoded) << c.what << ": accepted";
    EXPECT_NE(decoded.Failure().message.find("broken.dxg"), std::string::npos) << c.what;
    EXPECT_NE(decoded.Failure().reason.find("broken.dxg"), std::string::npos) << c.what;
  }
}

TEST_F(EngineFiles, LoadFromFileReadsWhatSaveWroteAndKeepsTheListOnFailure) {
  PictureList saved = ListOf({TwoPatterns()});
  ASSERT_TRUE(saved.SaveToFile("pictures.dxg"));

  PictureList loaded("Loaded");
  ASSERT_TRUE(loaded.LoadFromFile("PICTURES.DXG"));  // game names ignore case
  ASSERT_EQ(loaded.Count(), 1);
  EXPECT_EQ(loaded.Item(0).Picture.Pixels(), saved.Item(0).Picture.Pixels());
  EXPECT_EQ(loaded.Item(0).PatternCount(), 2);

  std::vector<uint8_t> bad = vt::EncodePictureList({TwoPatterns(), TwoPatterns()});
  // The first item stays whole and the second loses its last five bytes, so the damage lies beyond
  // data that reads well.
  bad.resize(bad.size() - 5);
  WriteRaw("bad.dxg", bad);
  for (const char* name : {"bad.dxg", "missing.dxg"}) {
    const vt::Outcome<> read = loaded.LoadFromFile(name);
    ASSERT_FALSE(read) << name << " accepted";
    EXPECT_NE(read.Failure().message.find(name), std::string::npos);
    // The list still holds the picture from the successful load, after a damaged file as well as
    // after a missing one.
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.Item(0).Picture.Pixels(), saved.Item(0).Picture.Pixels());
  }
}

TEST_F(EngineFiles, ReplacePictureKeepsPatternSizeAndTransparency) {
  Surface picture(6, 2);
  picture.Fill(kBlue);
  // With patterns 2 wide, this is pixel (1, 1) of pattern 2, which is drawn below to show that the
  // key still applies.
  picture.Set(5, 1, ToRgb565(kKey));
  std::filesystem::create_directory("Graphics");
  // Game paths use backslashes. Saving must put the file into the directory made above, and
  // ReplacePicture must find it despite the different case.
  ASSERT_TRUE(vt::SaveBitmapFile("Graphics\\button1.bmp", picture));
  PictureList list = ListOf({TwoPatterns()});
  ASSERT_TRUE(list.ReplacePicture(0, "graphics\\BUTTON1.bmp"));
  const PictureItem& item = list.Item(0);
  EXPECT_EQ(item.Picture.Pixels(), picture.Pixels());
  EXPECT_EQ(item.PatternWidth, 2);
  EXPECT_EQ(item.PatternHeight, 2);
  // The count follows the new picture: 6 / 2 = 3 columns in one row, where the old picture had 2.
  EXPECT_EQ(item.PatternCount(), 3);
  Surface target(2, 2);
  list.Draw(target, 0, 0, 0, 2);
  EXPECT_EQ(target.Get(0, 0), kBlue);
  EXPECT_EQ(target.Get(1, 1), kBlack);  // still keyed

  // Starts with the bitmap signature but is far too short to hold the headers.
  WriteRaw("junk.bmp", {'B', 'M', 1, 2, 3});
  EXPECT_FALSE(list.ReplacePicture(0, "junk.bmp"));
  EXPECT_FALSE(list.ReplacePicture(0, "absent.bmp"));
  EXPECT_EQ(list.Item(0).Picture.Pixels(), picture.Pixels());
}

TEST_F(EngineFiles, BitmapsAreWrittenBottomUpAt24BitsAndReadBack) {
  Surface picture(3, 2);  // 9 bytes a row, padded to 12
  picture.Set(0, 0, kRed);
  picture.Set(2, 1, kBlue);
  ASSERT_TRUE(vt::SaveBitmapFile("shot.bmp", picture));

  const vt::Outcome<std::vector<uint8_t>> read = vt::ReadWholeFile("shot.bmp");
  ASSERT_TRUE(read);
  const std::vector<uint8_t>& bytes = *read;
  // The file header of 14 bytes and the info header of 40 make 54, followed by two padded rows of
  // 12.
  ASSERT_EQ(bytes.size(), 54u + 2 * 12);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[28], 24);  // bits per pixel
  EXPECT_EQ(bytes[22], 2);   // positive height: bottom-up
  // The first stored row is the bottom one: its last pixel is blue, stored B, G, R.
  EXPECT_EQ(bytes[54 + 6], 0xFF);
  EXPECT_EQ(bytes[54 + 8], 0x00);
  // The top row's first pixel is red.
  EXPECT_EQ(bytes[54 + 12 + 2], 0xFF);

  Surface back = *vt::LoadBitmapFile("shot.bmp");
  EXPECT_EQ(back.Width(), 3);
  EXPECT_EQ(back.Height(), 2);
  EXPECT_EQ(back.Pixels(), picture.Pixels());
}

}  // namespace
