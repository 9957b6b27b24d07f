#pragma once
// Where the 640 x 480 back buffer lands in the window, and where a window pixel lands in it.
#include <algorithm>
#include <cmath>

namespace vt {

struct PresentRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The buffer centred in an output of outW x outH pixels, aspect kept, black around it.
// Whole multiples keep every pixel the same size; only an output smaller than the buffer
// gets a fractional (shrinking) scale so that nothing is cut off.
inline PresentRect FitBuffer(int outW, int outH, int bufW, int bufH) {
  if (outW <= 0 || outH <= 0 || bufW <= 0 || bufH <= 0) return {};
  int k = std::min(outW / bufW, outH / bufH);
  int w = 0, h = 0;
  if (k >= 1) {
    w = bufW * k;
    h = bufH * k;
  } else if (static_cast<long long>(outW) * bufH <= static_cast<long long>(outH) * bufW) {
    w = outW;
    h = std::max(1, static_cast<int>(static_cast<long long>(outW) * bufH / bufW));
  } else {
    h = outH;
    w = std::max(1, static_cast<int>(static_cast<long long>(outH) * bufW / bufH));
  }
  return {(outW - w) / 2, (outH - h) / 2, w, h};
}

struct BufferPoint {
  int x = 0, y = 0;
};

// A mouse position in window coordinates (winW x winH) as a buffer pixel, clamped to the
// buffer. The output may have more pixels than the window has coordinates (high density).
inline BufferPoint WindowToBuffer(int wx, int wy, int winW, int winH, int outW, int outH, int bufW,
                                  int bufH) {
  PresentRect r = FitBuffer(outW, outH, bufW, bufH);
  if (r.w <= 0 || r.h <= 0 || winW <= 0 || winH <= 0) return {};
  double px = (wx + 0.5) * outW / winW;
  double py = (wy + 0.5) * outH / winH;
  int bx = static_cast<int>(std::floor((px - r.x) * bufW / r.w));
  int by = static_cast<int>(std::floor((py - r.y) * bufH / r.h));
  return {std::clamp(bx, 0, bufW - 1), std::clamp(by, 0, bufH - 1)};
}

}  // namespace vt
