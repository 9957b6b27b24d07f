#pragma once
// Blending of RGB565 pixels, channel by channel in the buffer's own 5/6/5-bit units.
#include <cstddef>
#include <cstdint>

#include "engine/color.h"

namespace vt {

// a * s + (255 - a) * d over 255, rounded, for one channel; exact for 0 <= a <= 255.
constexpr uint32_t MixChannel(uint32_t s, uint32_t d, uint32_t a) {
  uint32_t v = s * a + d * (255 - a) + 128;
  return (v + (v >> 8)) >> 8;
}

// Source over destination at alpha/255 (0..255).
constexpr Pixel16 Blend565(Pixel16 s, Pixel16 d, uint32_t a) {
  uint32_t r = MixChannel((s >> 11) & 0x1F, (d >> 11) & 0x1F, a);
  uint32_t g = MixChannel((s >> 5) & 0x3F, (d >> 5) & 0x3F, a);
  uint32_t b = MixChannel(s & 0x1F, d & 0x1F, a);
  return static_cast<Pixel16>((r << 11) | (g << 5) | b);
}

}  // namespace vt
