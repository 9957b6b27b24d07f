// Messages that get no message box: drawn over the presented picture for a few seconds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/surface.h"
#include "platform/screen_notice.h"
#include "platform/sdl_host.h"

namespace {

using vt::ScreenNotice;
using vt::Surface;

// Draws each text as a solid bar 7 pixels a byte wide, and remembers it.
class BarText : public vt::TextRenderer {
 public:
  int DrawText(Surface& target, int x, int y, const std::string& utf8, uint32_t color, int, bool,
               int64_t) override {
    drawn.push_back(utf8);
    const int w = Width(utf8);
    for (int yy = y; yy < y + 10 && yy < target.Height(); ++yy) {
      for (int xx = x; xx < x + w && xx < target.Width(); ++xx) {
        target.Set(xx, yy, vt::ToRgb565(color));
      }
    }
    return w;
  }
  int TextWidth(const std::string& utf8, int, bool) override { return Width(utf8); }
  static int Width(const std::string& s) { return 7 * static_cast<int>(s.size()); }
  std::vector<std::string> drawn;
};

Surface Frame() {
  Surface s(640, 480);
  s.Fill(vt::ToRgb565(vt::MakeColorRef(0, 0, 255)));
  return s;
}

TEST(ScreenNotice, WithoutAMessageThePictureIsShownAsItIs) {
  ScreenNotice notice;
  BarText text;
  const Surface frame = Frame();
  EXPECT_EQ(&notice.Over(frame, 0, &text), &frame);
  EXPECT_TRUE(text.drawn.empty());
  EXPECT_EQ(notice.RepaintInMs(0), -1);
}

TEST(ScreenNotice, AMessageStaysForItsTimeFromWhenItIsFirstShown) {
  ScreenNotice notice;
  BarText text;
  const Surface frame = Frame();
  const Surface before = frame;
  notice.Post("Не удалось записать файл keys.dat: нет доступа.");
  EXPECT_EQ(notice.RepaintInMs(0), 0);  // waiting to be shown

  // First shown long after it was posted (start-up comes before the first picture).
  const Surface& shown = notice.Over(frame, 10000, &text);
  ASSERT_NE(&shown, &frame);
  EXPECT_EQ(frame.Pixels(), before.Pixels());  // the back buffer never carries it
  EXPECT_EQ(text.drawn,
            std::vector<std::string>{"Не удалось записать файл keys.dat: нет доступа."});
  EXPECT_EQ(shown.Get(0, 479), vt::ToRgb565(vt::kBlack));  // a band at the bottom
  EXPECT_EQ(shown.Get(0, 0), frame.Get(0, 0));             // the rest is the picture
  EXPECT_EQ(shown.Get(8, 460), vt::ToRgb565(0x0000FFFF));  // the text
  EXPECT_EQ(notice.RepaintInMs(10000), static_cast<int64_t>(ScreenNotice::kShowMs));

  EXPECT_NE(&notice.Over(frame, 10000 + ScreenNotice::kShowMs - 1, &text), &frame);
  EXPECT_EQ(&notice.Over(frame, 10000 + ScreenNotice::kShowMs, &text), &frame);
  EXPECT_FALSE(notice.Pending());
}

TEST(ScreenNotice, LongMessagesWrapAndTheNewestLinesWin) {
  ScreenNotice notice;
  BarText text;
  const Surface frame = Frame();
  std::string longMessage;
  for (int i = 0; i < 30; ++i) longMessage += "слово" + std::to_string(i) + " ";
  notice.Post(longMessage);
  notice.Over(frame, 0, &text);
  ASSERT_GT(notice.LastLines().size(), 1u);
  for (const std::string& line : notice.LastLines()) {
    EXPECT_LE(BarText::Width(line), 640 - 12) << line;
  }
  for (int i = 0; i < 5; ++i) notice.Post(longMessage + std::to_string(i));
  notice.Over(frame, 1, &text);
  ASSERT_EQ(notice.LastLines().size(), static_cast<size_t>(ScreenNotice::kMaxLines));
  EXPECT_EQ(notice.LastLines().back().back(), '4');  // the last posted message is on screen
}

TEST(ScreenNotice, DrawnInTheGameFont) {
  std::unique_ptr<vt::TextRenderer> ttf = vt::CreateTtfTextRenderer();
  ASSERT_TRUE(ttf);
  ScreenNotice notice;
  const Surface frame = Frame();
  notice.Post("Файл Worlds\\1.bmp не является рисунком BMP.");
  const Surface& shown = notice.Over(frame, 0, ttf.get());
  int inked = 0;
  for (int y = 440; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) inked += shown.Get(x, y) != vt::ToRgb565(vt::kBlack);
  }
  EXPECT_GT(inked, 100);
}

// Where no message system is there (no display to put a box on), the report still reaches
// the screen; it used to reach only stderr.
TEST(SdlHostReport, WithoutAMessageBoxTheMessageGoesOnScreen) {
  std::optional<std::string> display, wayland;
  if (const char* d = std::getenv("DISPLAY")) display = d;
  if (const char* w = std::getenv("WAYLAND_DISPLAY")) wayland = w;
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  vt::SdlHost host(nullptr);
  host.ReportError("Не удалось открыть музыку MIDI\\1.mid");
  if (display) setenv("DISPLAY", display->c_str(), 1);
  if (wayland) setenv("WAYLAND_DISPLAY", wayland->c_str(), 1);
  EXPECT_TRUE(host.Notice().Pending());
  BarText text;
  const Surface frame = Frame();
  host.Notice().Over(frame, 0, &text);
  EXPECT_EQ(text.drawn, std::vector<std::string>{"Не удалось открыть музыку MIDI\\1.mid"});
}

}  // namespace
