#include "engine/surface.h"

#include <algorithm>

namespace vt {

void Surface::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
}

void Surface::Fill(Pixel16 value) { std::fill(pixels_.begin(), pixels_.end(), value); }

}  // namespace vt
