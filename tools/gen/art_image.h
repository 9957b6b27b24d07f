#pragma once
// Pictures under construction: 24-bit colours with kClear for "no pixel", the drawing
// helpers the art builders share, and the hand-over to image-list items.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/picture_list.h"
#include "gen/art_source.h"

namespace gen::art {

// The one transparent colour of every picture: magenta, which no real pixel may become.
constexpr uint32_t kKeyColor = 0x00FF00FF;

constexpr uint32_t Rgb(int r, int g, int b) {
  return static_cast<uint32_t>(r & 0xFF) | (static_cast<uint32_t>(g & 0xFF) << 8) |
         (static_cast<uint32_t>(b & 0xFF) << 16);
}
// From the RRGGBB notation of the sources.
constexpr uint32_t Hex(uint32_t rrggbb) {
  return Rgb(static_cast<int>(rrggbb >> 16), static_cast<int>(rrggbb >> 8),
             static_cast<int>(rrggbb));
}
inline int Red(uint32_t c) {
  return c & 0xFF;
}
inline int Green(uint32_t c) {
  return (c >> 8) & 0xFF;
}
inline int Blue(uint32_t c) {
  return (c >> 16) & 0xFF;
}
// a + (b - a) * t per channel, t in 0..1.
uint32_t Mix(uint32_t a, uint32_t b, double t);

struct Image {
  int w = 0;
  int h = 0;
  std::vector<uint32_t> px;

  Image() = default;
  Image(int width, int height, uint32_t fill = kClear)
      : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}
  bool In(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  uint32_t Get(int x, int y) const {
    return In(x, y) ? px[static_cast<size_t>(y) * w + x] : kClear;
  }
  bool Opaque(int x, int y) const { return Get(x, y) != kClear; }
  void Set(int x, int y, uint32_t c) {
    if (In(x, y)) px[static_cast<size_t>(y) * w + x] = c;
  }
  void Fill(int x, int y, int width, int height, uint32_t c);
};

// Draws a grid with its top-left at (x, y); '.' leaves the target as it is.
void DrawGrid(Image& dst, const Grid& grid, const Palette& palette, int x, int y,
              bool flipX = false);
Image GridImage(const Grid& grid, const Palette& palette);
// Copies the pixels of `src` (kClear ones skipped) with its top-left at (x, y).
void Blit(Image& dst, const Image& src, int x, int y, bool flipX = false);
Image FlipX(const Image& src);
// Colours every empty pixel that touches a filled one across an edge (or a corner too).
void AddOutline(Image& img, uint32_t color, bool corners = false);
// Replaces one colour by another.
void Recolor(Image& img, uint32_t from, uint32_t to);
// Frames side by side in one row.
Image Strip(const std::vector<Image>& frames);
// A cut-out of `src`.
Image Crop(const Image& src, int x, int y, int width, int height);
// Each pixel blown up to a k x k block.
Image Enlarge(const Image& src, int k);

// One frame of a source: its layers drawn in order on a w x h picture, then the outline
// the source names (if any) around everything.
Image ComposeFrame(const SourceFile& src, const Frame& frame, int w, int h);
// Every frame of a source side by side; throws unless it holds minFrames..maxFrames frames.
Image FrameStrip(const SourceFile& src, int w, int h, int minFrames, int maxFrames);

// An image-list item from a sheet; throws naming `what` when a pixel would turn into the
// transparent colour in the game's 16-bit buffer.
vt::PictureItem MakeItem(const Image& sheet, int patternW, int patternH, const std::string& what);

// A 24-bit bitmap of `img` with empty pixels painted `background` (previews only).
void WriteBmp(const std::string& path, const Image& img, uint32_t background);

}  // namespace gen::art
