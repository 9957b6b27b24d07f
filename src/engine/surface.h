/*
 * Stores pixels row after row without padding, so pixel (x, y) is element y * width + x.
 */
#pragma once
// A 16-bit (RGB565) pixel buffer: the back buffer and every decoded picture.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/color.h"

namespace vt {

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height) { Resize(width, height); }

  // Clears all pixels to 0, even at an unchanged size, and takes negative sizes as 0. Row pointers
  // obtained earlier must be fetched again.
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  void Fill(Pixel16 value);
  // Get, Set and Row do not check their arguments; use Contains first when a coordinate may lie
  // outside.
  Pixel16 Get(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  void Set(int x, int y, Pixel16 v) { pixels_[static_cast<size_t>(y) * width_ + x] = v; }
  Pixel16* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const Pixel16* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const std::vector<Pixel16>& Pixels() const { return pixels_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Pixel16> pixels_;
};

}  // namespace vt
