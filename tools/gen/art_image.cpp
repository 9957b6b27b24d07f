/*
 * Builds pictures from 24-bit pixels, with one value standing for an empty pixel. Character grids
 * are coloured through a palette, layered into frames and joined into sheets; a finished sheet
 * becomes a 16-bit image-list item or a preview bitmap. Drawing goes through Set, which drops
 * positions outside the picture, so shapes may overhang an edge. DrawGrid and Blit skip empty
 * pixels, which is what lets later layers sit over earlier ones.
 */
#include "gen/art_image.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "engine/color.h"

namespace gen::art {

uint32_t Mix(uint32_t a, uint32_t b, double t) {
  // The added 0.5 turns the cast's truncation into rounding, which works because a blend of two
  // channels is not negative for t in 0..1: 10 towards 20 at 0.25 gives 12.5 + 0.5, so 13.
  auto ch = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
  return Rgb(ch(Red(a), Red(b)), ch(Green(a), Green(b)), ch(Blue(a), Blue(b)));
}

void Image::Fill(int x, int y, int width, int height, uint32_t c) {
  for (int j = y; j < y + height; ++j) {
    for (int i = x; i < x + width; ++i) Set(i, j, c);
  }
}

void DrawGrid(Image& dst, const Grid& grid, const Palette& palette, int x, int y, bool flipX) {
  const int gw = grid.Width();
  for (int j = 0; j < grid.Height(); ++j) {
    for (int i = 0; i < gw; ++i) {
      char c = grid.At(i, j);
      if (c == '.') continue;
      uint32_t color = palette.At(c, grid.Where());
      // Mirrors within the grid's own width, so the top-left corner stays put: in a grid 20 wide,
      // column 0 lands at x + 19.
      dst.Set(x + (flipX ? gw - 1 - i : i), y + j, color);
    }
  }
}

Image GridImage(const Grid& grid, const Palette& palette) {
  Image img(grid.Width(), grid.Height());
  DrawGrid(img, grid, palette, 0, 0);
  return img;
}

void Blit(Image& dst, const Image& src, int x, int y, bool flipX) {
  for (int j = 0; j < src.h; ++j) {
    for (int i = 0; i < src.w; ++i) {
      uint32_t c = src.Get(i, j);
      if (c != kClear) dst.Set(x + (flipX ? src.w - 1 - i : i), y + j, c);
    }
  }
}

Image FlipX(const Image& src) {
  Image out(src.w, src.h);
  Blit(out, src, 0, 0, true);
  return out;
}

void AddOutline(Image& img, uint32_t color, bool corners) {
  // Neighbours are tested on this copy; outline pixels set in img would count as filled and spread
  // the outline to the right and downwards. A shape touching the picture's edge gets no outline on
  // that side.
  Image before = img;
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      if (before.Opaque(x, y)) continue;
      bool touch = before.Opaque(x - 1, y) || before.Opaque(x + 1, y) || before.Opaque(x, y - 1) ||
                   before.Opaque(x, y + 1);
      if (!touch && corners) {
        touch = before.Opaque(x - 1, y - 1) || before.Opaque(x + 1, y - 1) ||
                before.Opaque(x - 1, y + 1) || before.Opaque(x + 1, y + 1);
      }
      if (touch) img.Set(x, y, color);
    }
  }
}

void Recolor(Image& img, uint32_t from, uint32_t to) {
  for (uint32_t& c : img.px) {
    if (c == from) c = to;
  }
}

// Shorter frames are aligned at the top, with empty pixels below. No frames give a 0 x 0 picture,
// which MakeItem refuses.
Image Strip(const std::vector<Image>& frames) {
  int w = 0, h = 0;
  for (const Image& f : frames) {
    w += f.w;
    h = std::max(h, f.h);
  }
  Image out(w, h);
  int x = 0;
  for (const Image& f : frames) {
    Blit(out, f, x, 0);
    x += f.w;
  }
  return out;
}

Image Crop(const Image& src, int x, int y, int width, int height) {
  Image out(width, height);
  for (int j = 0; j < height; ++j) {
    // Get returns kClear outside src, so a cut-out reaching past the edge is padded with empty
    // pixels.
    for (int i = 0; i < width; ++i) out.Set(i, j, src.Get(x + i, y + j));
  }
  return out;
}

Image Enlarge(const Image& src, int k) {
  Image out(src.w * k, src.h * k);
  for (int y = 0; y < out.h; ++y) {
    for (int x = 0; x < out.w; ++x) out.Set(x, y, src.Get(x / k, y / k));
  }
  return out;
}

Image ComposeFrame(const SourceFile& src, const Frame& frame, int w, int h) {
  Image img(w, h);
  for (const Layer& l : frame.layers) {
    DrawGrid(img, src.GetGrid(l.grid), src.Colors(), l.x, l.y, l.flip);
  }
  // Outlined once all layers are down, so the line runs round the combined figure and not between
  // its parts.
  if (src.OutlineChar() != 0) AddOutline(img, src.Colors().At(src.OutlineChar(), src.Name()));
  return img;
}

Image FrameStrip(const SourceFile& src, int w, int h, int minFrames, int maxFrames) {
  const int n = static_cast<int>(src.Frames().size());
  if (n < minFrames || n > maxFrames) {
    throw std::runtime_error(src.Name() + ": " + std::to_string(n) + " frames, expected " +
                             std::to_string(minFrames) + " to " + std::to_string(maxFrames));
  }
  std::vector<Image> frames;
  for (const Frame& f : src.Frames()) frames.push_back(ComposeFrame(src, f, w, h));
  return Strip(frames);
}

vt::PictureItem MakeItem(const Image& sheet, int patternW, int patternH, const std::string& what) {
  if (sheet.w <= 0 || sheet.h <= 0) throw std::runtime_error(what + ": empty picture");
  vt::PictureItem item;
  item.Picture.Resize(sheet.w, sheet.h);
  item.PatternWidth = patternW;
  item.PatternHeight = patternH;
  item.Transparent = true;
  item.TransparentColor = kKeyColor;
  const vt::Pixel16 key = vt::ToRgb565(kKeyColor);
  for (int y = 0; y < sheet.h; ++y) {
    for (int x = 0; x < sheet.w; ++x) {
      uint32_t c = sheet.Get(x, y);
      vt::Pixel16 p = c == kClear ? key : vt::ToRgb565(c);
      // Going down to 16 bits can land a near-magenta colour on the key, which would punch a hole
      // in the picture, so the build stops here instead.
      if (c != kClear && p == key) {
        throw std::runtime_error(what + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                 ") would become the transparent colour");
      }
      item.Picture.Set(x, y, p);
    }
  }
  return item;
}

void WriteBmp(const std::string& path, const Image& img, uint32_t background) {
  // Bitmap rows are padded to a multiple of 4 bytes: 30 pixels take 90 bytes, and (90 + 3) & ~3
  // gives 92.
  const int rowBytes = (img.w * 3 + 3) & ~3;
  const uint32_t dataSize = static_cast<uint32_t>(rowBytes) * static_cast<uint32_t>(img.h);
  std::vector<uint8_t> out;
  auto put16 = [&](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  out.push_back('B');
  out.push_back('M');
  // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
  // pixels.
  put32(54 + dataSize);
  put32(0);
  put32(54);
  put32(40);
  put32(static_cast<uint32_t>(img.w));
  put32(static_cast<uint32_t>(img.h));
  put16(1);
  put16(24);
  put32(0);
  put32(dataSize);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  // A positive height in the header means the bottom row is stored first.
  for (int y = img.h - 1; y >= 0; --y) {
    size_t start = out.size();
    for (int x = 0; x < img.w; ++x) {
      uint32_t c = img.Get(x, y);
      // Shown as the game will show it: through the 16-bit buffer.
      c = vt::FromRgb565(vt::ToRgb565(c == kClear ? background : c));
      out.push_back(static_cast<uint8_t>(Blue(c)));
      out.push_back(static_cast<uint8_t>(Green(c)));
      out.push_back(static_cast<uint8_t>(Red(c)));
    }
    while (out.size() - start < static_cast<size_t>(rowBytes)) out.push_back(0);
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!f) throw std::runtime_error(path + ": cannot be written");
}

}  // namespace gen::art
