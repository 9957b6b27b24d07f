#include "engine/surface.h"

#include <algorithm>
#include <cstring>

namespace vt {

void Surface::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
}

void Surface::Fill(Pixel16 value) {
  // Black and white, the frame's two clears, are byte-uniform: memset is much faster.
  if ((value & 0xFF) == (value >> 8)) {
    if (!pixels_.empty())
      std::memset(pixels_.data(), value & 0xFF, pixels_.size() * sizeof(Pixel16));
    return;
  }
  std::fill(pixels_.begin(), pixels_.end(), value);
}

}  // namespace vt
