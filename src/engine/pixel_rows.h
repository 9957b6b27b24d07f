#pragma once
// Row loops of the drawing code, eight pixels at a time. A frame pushes about a million
// pixels through them, so they use the compiler's vector types rather than hoping the
// optimiser vectorises a plain loop (it does not at -O2). Each has a plain tail loop
// that computes exactly the same values.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/blend.h"
#include "engine/color.h"

namespace vt::rows {

using V8 = uint16_t __attribute__((vector_size(16)));

inline V8 Load(const Pixel16* p) {
  V8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store(Pixel16* p, V8 v) {
  std::memcpy(p, &v, sizeof v);
}
inline V8 Splat(uint16_t x) {
  return V8{x, x, x, x, x, x, x, x};
}
// Eight coverage bytes widened to 16-bit lanes.
inline V8 LoadBytes(const uint8_t* p) {
  using B8 = uint8_t __attribute__((vector_size(8)));
  B8 b;
  std::memcpy(&b, p, sizeof b);
  return __builtin_convertvector(b, V8);
}

// MixChannel on eight lanes: a * s + (255 - a) * d over 255, rounded. Channels of at most
// six bits keep every step below 2^16.
inline V8 Mix(V8 s, V8 d, V8 a) {
  V8 v = s * a + d * (Splat(255) - a) + Splat(128);
  return (v + (v >> 8)) >> 8;
}
inline V8 Blend(V8 s, V8 d, V8 a) {
  const V8 r = Mix(s >> 11, d >> 11, a);
  const V8 g = Mix((s >> 5) & Splat(0x3F), (d >> 5) & Splat(0x3F), a);
  const V8 b = Mix(s & Splat(0x1F), d & Splat(0x1F), a);
  return (r << 11) | (g << 5) | b;
}
// Lanes where `mask` is all ones take `a`, the others `b`.
inline V8 Select(V8 mask, V8 a, V8 b) {
  return (a & mask) | (b & ~mask);
}

// dst = src except where src is the key.
inline void KeyedCopy(Pixel16* dst, const Pixel16* src, int n, Pixel16 key) {
  int i = 0;
  const V8 k = Splat(key);
  for (; i + 8 <= n; i += 8) {
    const V8 s = Load(src + i);
    Store(dst + i, Select(reinterpret_cast<V8>(s != k), s, Load(dst + i)));
  }
  for (; i < n; ++i) {
    if (src[i] != key) dst[i] = src[i];
  }
}

// dst = src blended at alpha/255 (0..255) over dst; with `keyed`, key pixels leave dst.
inline void BlendRow(Pixel16* dst, const Pixel16* src, int n, uint32_t alpha, bool keyed,
                     Pixel16 key) {
  int i = 0;
  const V8 a = Splat(static_cast<uint16_t>(alpha)), k = Splat(key);
  for (; i + 8 <= n; i += 8) {
    const V8 s = Load(src + i), d = Load(dst + i);
    V8 out = Blend(s, d, a);
    if (keyed) out = Select(reinterpret_cast<V8>(s != k), out, d);
    Store(dst + i, out);
  }
  for (; i < n; ++i) {
    if (!keyed || src[i] != key) dst[i] = Blend565(src[i], dst[i], alpha);
  }
}

// One colour laid over dst with a coverage (0..255) per pixel, as anti-aliased text is.
inline void CoverRow(Pixel16* dst, const uint8_t* coverage, int n, Pixel16 ink) {
  int i = 0;
  const V8 s = Splat(ink);
  for (; i + 8 <= n; i += 8) {
    uint64_t block;
    std::memcpy(&block, coverage + i, sizeof block);
    if (block == 0) continue;  // the gaps between letters
    Store(dst + i, Blend(s, Load(dst + i), LoadBytes(coverage + i)));
  }
  for (; i < n; ++i) {
    if (coverage[i] != 0) dst[i] = Blend565(ink, dst[i], coverage[i]);
  }
}

}  // namespace vt::rows
