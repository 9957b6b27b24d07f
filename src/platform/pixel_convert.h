#pragma once
// The back buffer's RGB565 pixels scaled into a 32-bit XRGB8888 window surface.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/color.h"
#include "engine/surface.h"
#include "platform/present_rect.h"

namespace vt {

// Channels widened by repeating their high bits, as FromRgb565 does: white stays white.
inline uint32_t Rgb565ToXrgb8888(Pixel16 p) {
  uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
  r = (r << 3) | (r >> 2);
  g = (g << 2) | (g >> 4);
  b = (b << 3) | (b >> 2);
  return (r << 16) | (g << 8) | b;
}

inline bool IsWholeScale(int srcW, int srcH, PresentRect r) {
  int k = srcW > 0 ? r.w / srcW : 0;
  return k >= 1 && r.w == k * srcW && r.h == k * srcH;
}

// One row widened into `out`, each source pixel written `k` times. The work goes in blocks
// of a fixed width: the compiler vectorises a loop whose count it knows, and a run-time
// row width alone kept this, the most costly step of a frame, scalar.
inline void WidenRow(const Pixel16* __restrict in, uint32_t* __restrict out, int n, int k,
                     uint32_t alpha) {
  constexpr int kBlock = 16;
  int x = 0;
  if (k == 1) {
    for (; x + kBlock <= n; x += kBlock) {
      for (int i = 0; i < kBlock; ++i) out[x + i] = Rgb565ToXrgb8888(in[x + i]) | alpha;
    }
    for (; x < n; ++x) out[x] = Rgb565ToXrgb8888(in[x]) | alpha;
  } else if (k == 2) {
    for (; x + kBlock <= n; x += kBlock) {
      uint32_t v[kBlock];
      for (int i = 0; i < kBlock; ++i) v[i] = Rgb565ToXrgb8888(in[x + i]) | alpha;
      for (int i = 0; i < kBlock; ++i) {
        out[2 * (x + i)] = v[i];
        out[2 * (x + i) + 1] = v[i];
      }
    }
    for (; x < n; ++x) {
      uint32_t v = Rgb565ToXrgb8888(in[x]) | alpha;
      out[2 * x] = v;
      out[2 * x + 1] = v;
    }
  } else {
    for (; x < n; ++x) {
      uint32_t v = Rgb565ToXrgb8888(in[x]) | alpha;
      for (int i = 0; i < k; ++i) out[x * k + i] = v;
    }
  }
}

// Nearest-neighbour scaling of `src` into rectangle `r` of a 32-bit destination whose
// rows are `pitch` bytes apart; `alpha` is ORed into every pixel (the surface's alpha mask,
// or 0).
inline void ScaleToXrgb8888(const Surface& src, uint8_t* dst, int pitch, PresentRect r,
                            uint32_t alpha) {
  if (r.w <= 0 || r.h <= 0 || src.Width() <= 0 || src.Height() <= 0) return;
  const int k = r.w / src.Width();
  if (IsWholeScale(src.Width(), src.Height(), r)) {
    // The usual case: widen each row once, then copy it k - 1 times.
    for (int sy = 0; sy < src.Height(); ++sy) {
      const Pixel16* in = src.Row(sy);
      uint8_t* firstRow =
          dst + static_cast<ptrdiff_t>(r.y + sy * k) * pitch + static_cast<ptrdiff_t>(r.x) * 4;
      auto* first = reinterpret_cast<uint32_t*>(firstRow);
      WidenRow(in, first, src.Width(), k, alpha);
      for (int i = 1; i < k; ++i) {
        std::memcpy(firstRow + static_cast<ptrdiff_t>(i) * pitch, first,
                    static_cast<size_t>(r.w) * sizeof(uint32_t));
      }
    }
    return;
  }
  std::vector<int> column(static_cast<size_t>(r.w));
  for (int x = 0; x < r.w; ++x) {
    column[static_cast<size_t>(x)] =
        static_cast<int>(static_cast<long long>(x) * src.Width() / r.w);
  }
  const uint32_t* previous = nullptr;
  int previousRow = -1;
  for (int y = 0; y < r.h; ++y) {
    int sy = static_cast<int>(static_cast<long long>(y) * src.Height() / r.h);
    auto* out = reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(r.y + y) * pitch) + r.x;
    if (sy == previousRow) {
      std::memcpy(out, previous, static_cast<size_t>(r.w) * sizeof(uint32_t));
    } else {
      const Pixel16* in = src.Row(sy);
      for (int x = 0; x < r.w; ++x) {
        out[x] = Rgb565ToXrgb8888(in[column[static_cast<size_t>(x)]]) | alpha;
      }
      previousRow = sy;
    }
    previous = out;
  }
}

// The rows of the target that a changed-only conversion wrote, in source rows: [first, last).
struct ChangedRows {
  int first = 0, last = 0;
  bool Any() const { return last > first; }
};

// Like the whole-step case of ScaleToXrgb8888, for a target that still holds the picture
// `shown` was copied from: only the spans of pixels that differ from `shown` are converted
// and written, and `shown` becomes `src`. Most of a frame repeats the last one (on the menu,
// a few falling specks and the frame rate change), and the writes into the window's memory,
// which the display server reads between frames, cost more than comparing the game's own
// copy. `shown` of any other size (say, empty) makes it a full conversion.
inline ChangedRows ScaleChangedToXrgb8888(const Surface& src, std::vector<Pixel16>& shown,
                                          uint8_t* dst, int pitch, PresentRect r, uint32_t alpha) {
  const int w = src.Width(), h = src.Height();
  const size_t area = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (w <= 0 || h <= 0 || !IsWholeScale(w, h, r)) return {};
  const bool whole = shown.size() != area;
  if (whole) shown.assign(area, 0);
  const int k = r.w / w;
  constexpr int kSpan = 32;  // pixels compared at a time: one cache line of the picture
  ChangedRows band{h, 0};
  for (int sy = 0; sy < h; ++sy) {
    const Pixel16* in = src.Row(sy);
    Pixel16* was = shown.data() + static_cast<size_t>(sy) * static_cast<size_t>(w);
    if (!whole && std::memcmp(in, was, sizeof(Pixel16) * static_cast<size_t>(w)) == 0) continue;
    uint8_t* firstRow =
        dst + static_cast<ptrdiff_t>(r.y + sy * k) * pitch + static_cast<ptrdiff_t>(r.x) * 4;
    auto* first = reinterpret_cast<uint32_t*>(firstRow);
    for (int x = 0; x < w; x += kSpan) {
      const int n = x + kSpan <= w ? kSpan : w - x;
      const size_t bytes = sizeof(Pixel16) * static_cast<size_t>(n);
      if (!whole && std::memcmp(in + x, was + x, bytes) == 0) continue;
      WidenRow(in + x, first + static_cast<ptrdiff_t>(x) * k, n, k, alpha);
      for (int i = 1; i < k; ++i) {
        std::memcpy(
            firstRow + static_cast<ptrdiff_t>(i) * pitch + static_cast<ptrdiff_t>(x) * k * 4,
            first + static_cast<ptrdiff_t>(x) * k, static_cast<size_t>(n) * k * 4);
      }
      std::memcpy(was + x, in + x, bytes);
    }
    if (sy < band.first) band.first = sy;
    band.last = sy + 1;
  }
  return band.Any() ? band : ChangedRows{};
}

}  // namespace vt
