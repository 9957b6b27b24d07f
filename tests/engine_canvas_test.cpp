/*
 * Checks the canvas with two kinds of text renderer: a stub that records what TextOut passes on,
 * and the real font renderer, judged by the pixels it leaves in the buffer. Each canvas is built
 * over a Surface the test keeps, so what is drawn through the canvas can be read straight from the
 * surface. Colour, size, weight and brush are canvas state, set before the TextOut they are meant
 * for. TextOut takes Windows-1251 while renderers take UTF-8, hence the conversions on the way in
 * and in the expected values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/cp1251.h"

namespace {

using vt::Canvas;
using vt::Surface;
using vt::ToRgb565;

// The arguments of one DrawText call. RecordingRenderer fills it with a brace list, so the field
// order must stay that of the parameters.
struct Call {
  int x, y;
  std::string utf8;
  uint32_t color;
  int size;
  bool bold;
  // Wider than a colour, so that -1 can mean no background without clashing with a 32-bit value.
  int64_t background;
};

class RecordingRenderer : public vt::TextRenderer {
 public:
  int DrawText(Surface&, int x, int y, const std::string& utf8, uint32_t color, int sizePt,
               bool bold, int64_t background) override {
    calls.push_back({x, y, utf8, color, sizePt, bold, background});
    return 0;
  }
  int TextWidth(const std::string&, int, bool) override { return 0; }
  std::vector<Call> calls;
};

TEST(EngineCanvas, TextOutLogsEveryTextAndHandsItToTheRendererInUtf8) {
  Surface buffer(64, 32);
  Canvas canvas(buffer);
  const std::string level = vt::Utf8ToCp1251("Уровень 3");

  canvas.TextOut(5, 6, level);  // no renderer: only the log
  RecordingRenderer renderer;
  // The canvas is given a plain pointer, so the renderer has to live through the TextOut calls
  // that follow.
  canvas.SetRenderer(&renderer);
  canvas.FontColor = 0x00123456;
  canvas.FontSize = 12;
  canvas.Bold = true;
  canvas.BrushClear = false;
  canvas.BrushColor = 0x00ABCDEF;
  canvas.TextOut(-3, 40, "FPS:33");
  canvas.BrushClear = true;
  canvas.Bold = false;
  canvas.TextOut(1, 2, level);

  ASSERT_EQ(canvas.Log().size(), 3u);
  EXPECT_EQ(canvas.Log()[0].Text, level);  // Windows-1251, as given
  EXPECT_EQ(canvas.Log()[0].X, 5);
  EXPECT_EQ(canvas.Log()[0].Color, vt::kWhite);
  EXPECT_EQ(canvas.Log()[1].Text, "FPS:33");
  EXPECT_EQ(canvas.Log()[1].Color, 0x00123456u);
  EXPECT_TRUE(canvas.Log()[1].Bold);

  // Two calls against three log entries: the first TextOut came before SetRenderer, so calls[i]
  // belongs to Log()[i + 1].
  ASSERT_EQ(renderer.calls.size(), 2u);
  EXPECT_EQ(renderer.calls[0].x, -3);
  EXPECT_EQ(renderer.calls[0].size, 12);
  EXPECT_TRUE(renderer.calls[0].bold);
  EXPECT_EQ(renderer.calls[0].background, 0x00ABCDEF);
  EXPECT_EQ(renderer.calls[1].utf8, "Уровень 3");
  EXPECT_EQ(renderer.calls[1].background, -1);  // clear brush
  EXPECT_FALSE(renderer.calls[1].bold);

  canvas.ClearLog();
  EXPECT_TRUE(canvas.Log().empty());
}

TEST(EngineCanvas, PixelReadsTheBufferAsColourRefs) {
  Surface buffer(4, 3);
  buffer.Set(1, 2, ToRgb565(0x00FFFFFF));
  // Colour refs keep red in the low byte, so 0x000000FF is pure red.
  buffer.Set(2, 0, ToRgb565(0x000000FF));
  buffer.Set(3, 2, ToRgb565(0x00804020));
  Canvas canvas(buffer);
  EXPECT_EQ(canvas.Pixel(1, 2), 0x00FFFFFFu);
  EXPECT_EQ(canvas.Pixel(2, 0), 0x000000FFu);
  // These channel values lose low bits in 16-bit form, so the expected value takes the same round
  // trip. White and pure red above come back unchanged.
  EXPECT_EQ(canvas.Pixel(3, 2), vt::FromRgb565(ToRgb565(0x00804020)));
  EXPECT_EQ(canvas.Pixel(0, 0), 0u);
  // One step outside each edge of the 4 x 3 buffer: left, right, bottom and top.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {4, 0}, {0, 3}, {0, -1}}) {
    EXPECT_EQ(canvas.Pixel(x, y), 0u) << x << "," << y;
  }
}

// The real renderer, on the fonts the game ships with.
class TtfCanvas : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = vt::CreateTtfTextRenderer();
    // A fatal failure in SetUp makes the framework skip the test body, so the tests may use
    // renderer without checking it.
    ASSERT_NE(renderer, nullptr) << "DejaVu fonts not found";
    buffer.Fill(0);
    canvas.SetRenderer(renderer.get());
    canvas.BrushClear = true;
  }
  // The bounding box of pixels that are not `bg`.
  void InkBox(uint16_t bg, int& x0, int& y0, int& x1, int& y1) const {
    // The box starts inside out. With no ink it stays that way, and the tests read x1 == -1 as
    // nothing drawn.
    x0 = y0 = 1 << 20;
    x1 = y1 = -1;
    for (int y = 0; y < buffer.Height(); ++y) {
      for (int x = 0; x < buffer.Width(); ++x) {
        if (buffer.Get(x, y) == bg) continue;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  }

  // Members are destroyed in reverse order, so the canvas goes before the buffer and the renderer
  // it refers to. Keep this order.
  std::unique_ptr<vt::TextRenderer> renderer;
  Surface buffer{200, 40};
  Canvas canvas{buffer};
};

TEST_F(TtfCanvas, DrawsAntiAliasedTextInTheFontColourFromItsTopLeft) {
  const std::string text = vt::Utf8ToCp1251("Начать игру");
  canvas.TextOut(10, 5, text);
  int x0, y0, x1, y1;
  InkBox(0, x0, y0, x1, y1);
  ASSERT_GE(x1, 0) << "nothing drawn";
  EXPECT_GE(x0, 10);
  EXPECT_LE(x0, 12);
  EXPECT_GE(y0, 5);
  // Size 10 at 96 dpi: capitals about 10 pixels tall, the line under 20.
  EXPECT_GE(y1 - y0, 8);
  EXPECT_LE(y1 - y0, 16);
  const int width = renderer->TextWidth(vt::Cp1251ToUtf8(text), 10, false);
  EXPECT_GE(width, 65);  // about 7.7 pixels a character
  EXPECT_LE(width, 95);
  EXPECT_LE(x1, 10 + width);

  // White where a stroke is solid, shades between at the edges.
  bool solid = false, shaded = false;
  for (uint16_t p : buffer.Pixels()) {
    solid |= p == ToRgb565(vt::kWhite);
    shaded |= p != 0 && p != ToRgb565(vt::kWhite);
  }
  EXPECT_TRUE(solid);
  EXPECT_TRUE(shaded);

  // The cached rendering gives the same pixels; in another colour, the solid strokes take it.
  std::vector<uint16_t> first = buffer.Pixels();
  buffer.Fill(0);
  canvas.TextOut(10, 5, text);
  EXPECT_EQ(buffer.Pixels(), first);
  buffer.Fill(0);
  canvas.FontColor = 0x000000FF;
  canvas.TextOut(10, 5, text);
  for (size_t i = 0; i < first.size(); ++i) {
    // The mask 0x07FF covers the six green and five blue bits. Full red alone is 31 << 11, which
    // is 0xF800.
    ASSERT_EQ(buffer.Pixels()[i] & 0x07FF, 0) << "green or blue in red text at " << i;
    if (first[i] == ToRgb565(vt::kWhite)) {
      ASSERT_EQ(buffer.Pixels()[i], 0xF800) << i;
    }
  }
}

TEST_F(TtfCanvas, BoldIsTheHeavierFaceAndAnOpaqueBrushFillsTheCell) {
  const std::string utf8 = "В БОЙ!";
  const int regular = renderer->TextWidth(utf8, 10, false);
  const int bold = renderer->TextWidth(utf8, 10, true);
  EXPECT_GT(bold, regular);

  canvas.BrushClear = false;
  canvas.BrushColor = 0x00FF0000;                  // blue cell
  canvas.TextOut(-4, 30, vt::Utf8ToCp1251(utf8));  // clipped at the left and bottom
  int x0, y0, x1, y1;
  // The blue cell differs from the black background, so the box measures the whole cell and not
  // just the letters.
  InkBox(0, x0, y0, x1, y1);
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(y0, 30);
  // The cell spans columns -4 to regular - 5, and clipping removes only the first four. The
  // regular width applies because Bold was not set.
  EXPECT_EQ(x1, regular - 4 - 1);
  EXPECT_EQ(y1, 39);
  EXPECT_EQ(buffer.Get(0, 30), ToRgb565(0x00FF0000));

  // Empty texts draw nothing and still go to the log.
  buffer.Fill(0);
  // The brush is still opaque here, so this also shows that an empty text gets no cell.
  canvas.TextOut(0, 0, "");
  InkBox(0, x0, y0, x1, y1);
  EXPECT_EQ(x1, -1);
  EXPECT_EQ(canvas.Log().back().Text, "");
}

}  // namespace

// A key label for code 0 holds a NUL; the text after it must still be drawn.
TEST_F(TtfCanvas, ControlCharactersDoNotCutTheTextShort) {
  const std::string cut = vt::Utf8ToCp1251("Вверх:0(");
  // The NUL is added as a counted string, since a literal would end at it. A text cut there would
  // lose the bracket and measure shorter; the strict comparison also requires the NUL to take up
  // width itself.
  EXPECT_GT(renderer->TextWidth(vt::Cp1251ToUtf8(cut + std::string(1, '\0') + ")"), 10, false),
            renderer->TextWidth(vt::Cp1251ToUtf8(cut + ")"), 10, false));
}
