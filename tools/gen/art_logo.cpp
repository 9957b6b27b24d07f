/*
 * Turns palette characters into pinwheel colours, and a character grid into a raised letter
 * painted from back to front: thickness, face, then outline.
 */
#include "gen/art_logo.h"

namespace gen::art {

PinwheelColors PinwheelColorsOf(const Palette& pal, const std::string& user) {
  return {{pal.At('r', user), pal.At('y', user), pal.At('g', user), pal.At('b', user)},
          {pal.At('R', user), pal.At('Y', user), pal.At('G', user), pal.At('B', user)},
          pal.At('p', user)};
}

Image LogoLetter(const Grid& g, const Palette& pal, const std::string& user, int scale, int depth) {
  const int gw = g.Width() * scale, gh = g.Height() * scale;
  // The 2 leaves one free pixel on each side for the outline.
  Image face(gw + depth + 2, gh + depth + 2);
  auto inMask = [&](int px, int py) {
    if (px < 0 || py < 0 || px >= gw || py >= gh) return false;
    return g.At(px / scale, py / scale) != '.';
  };
  // Goes from far to near, so 'E' covers 'e' except along the last diagonal step.
  for (int d = depth; d >= 1; --d) {
    for (int py = 0; py < gh; ++py) {
      for (int px = 0; px < gw; ++px) {
        if (inMask(px, py)) face.Set(px + 1 + d, py + 1 + d, pal.At(d == depth ? 'e' : 'E', user));
      }
    }
  }
  const int smallH = 15 * scale;  // bands follow the small letters' height
  for (int py = 0; py < gh; ++py) {
    for (int px = 0; px < gw; ++px) {
      if (!inMask(px, py)) continue;
      int fromFoot = gh - 1 - py;
      // t is 1 at the foot and 0 at smallH above it; taller parts go negative and stay in band
      // '1'. At scale 2, 15 pixels up gives 0.5, band '3'.
      double t = 1.0 - static_cast<double>(fromFoot) / smallH;
      char band = t < 0.22 ? '1' : t < 0.5 ? '2' : t < 0.78 ? '3' : '4';
      char c = band;
      if (!inMask(px, py - 1) || !inMask(px - 1, py))
        c = 'W';
      else if (!inMask(px, py + 1) || !inMask(px + 1, py))
        c = 's';
      face.Set(px + 1, py + 1, pal.At(c, user));
    }
  }
  AddOutline(face, pal.At('K', user));
  return face;
}

}  // namespace gen::art
