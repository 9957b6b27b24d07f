#pragma once
// Colours: the game speaks $00BBGGRR numbers; the back buffer holds RGB565.
#include <cstddef>
#include <cstdint>

namespace vt {

using Pixel16 = uint16_t;

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0x00000000;

constexpr uint32_t MakeColorRef(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) |
         (static_cast<uint32_t>(b) << 16);
}
constexpr uint8_t RedOf(uint32_t c) {
  return c & 0xFF;
}
constexpr uint8_t GreenOf(uint32_t c) {
  return (c >> 8) & 0xFF;
}
constexpr uint8_t BlueOf(uint32_t c) {
  return (c >> 16) & 0xFF;
}

constexpr Pixel16 ToRgb565(uint32_t colorRef) {
  return static_cast<Pixel16>(((RedOf(colorRef) >> 3) << 11) | ((GreenOf(colorRef) >> 2) << 5) |
                              (BlueOf(colorRef) >> 3));
}
// Expands 565 back to 8 bits a channel, replicating the high bits so white stays white.
constexpr uint32_t FromRgb565(Pixel16 p) {
  uint8_t r5 = (p >> 11) & 0x1F, g6 = (p >> 5) & 0x3F, b5 = p & 0x1F;
  return MakeColorRef(static_cast<uint8_t>((r5 << 3) | (r5 >> 2)),
                      static_cast<uint8_t>((g6 << 2) | (g6 >> 4)),
                      static_cast<uint8_t>((b5 << 3) | (b5 >> 2)));
}

}  // namespace vt
