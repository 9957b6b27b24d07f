#pragma once
// The back buffer's text canvas: text in the font's colour, size and boldness, on a clear
// or solid background; single pixel reads. Texts are Windows-1251.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/surface.h"

namespace vt {

struct DrawnText {
  std::string Text;  // Windows-1251, as given; UTF-8 when Utf8 is set
  int X = 0, Y = 0;
  uint32_t Color = 0;
  bool Bold = false;
  bool Utf8 = false;
  // Drawn by something added to a screen whose texts are fixed (the menu's options item):
  // kept apart in dumps, so the screen's own texts read exactly as they always did.
  bool Added = false;
};

// Turns a text into pixels. The real one uses SDL2_ttf; tests may use none.
class TextRenderer {
 public:
  virtual ~TextRenderer() = default;
  // Draws UTF-8 text with its top-left at (x, y); returns the width drawn, in pixels.
  // With `background` >= 0, the text's cell is filled with that $00BBGGRR colour first.
  virtual int DrawText(Surface& target, int x, int y, const std::string& utf8, uint32_t color,
                       int sizePt, bool bold, int64_t background) = 0;
  virtual int TextWidth(const std::string& utf8, int sizePt, bool bold) = 0;
};

// The default renderer: DejaVu Sans Condensed (regular and real bold) through SDL2_ttf, at
// 96 dpi. Returns null when the fonts cannot be opened.
std::unique_ptr<TextRenderer> CreateTtfTextRenderer();

class Canvas {
 public:
  explicit Canvas(Surface& target) : target_(target) {}
  void SetRenderer(TextRenderer* renderer) { renderer_ = renderer; }

  // Font state, kept from frame to frame.
  uint32_t FontColor = 0x00FFFFFF;
  int FontSize = 10;
  bool Bold = false;
  bool BrushClear = false;  // false: text cells are filled with BrushColor
  uint32_t BrushColor = 0x00FFFFFF;

  // Off: texts are neither drawn nor logged (tools that need the rules alone, not pictures).
  bool Drawing = true;

  void TextOut(int x, int y, const std::string& cp1251);
  // For texts the code page cannot hold (the arrows of pad inputs).
  void TextOutUtf8(int x, int y, const std::string& utf8);
  // The same, logged as an added text (DrawnText::Added).
  void AddedTextOut(int x, int y, const std::string& cp1251);
  uint32_t Pixel(int x, int y) const;  // $00BBGGRR; 0 outside the buffer

  // Every text drawn since the last ClearLog, in order (for dumps and tests).
  const std::vector<DrawnText>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }

 private:
  void Draw(int x, int y, const std::string& utf8);

  Surface& target_;
  TextRenderer* renderer_ = nullptr;
  std::vector<DrawnText> log_;
};

}  // namespace vt
