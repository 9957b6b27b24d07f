/*
 * Colours a pixel when its centre, at x + 0.5 and y + 0.5, falls inside a shape. The fills scan
 * the whole image, so a shape may hang over the edge and is simply cut off there. The dither and
 * noise functions depend on their arguments alone, so equal inputs give equal pictures.
 */
#include "gen/art_draw.h"

#include <cmath>

namespace gen::art {

namespace {
double Cross(Pt o, Pt a, Pt b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}
}  // namespace

// Cross tells on which side of each edge the point lies. Mixed signs mean outside; the corners may
// run either way round, and a point on an edge is inside.
bool InTriangle(Pt p, Pt a, Pt b, Pt c) {
  double d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
  bool neg = d1 < 0 || d2 < 0 || d3 < 0;
  bool pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

bool InPolygon(Pt p, const std::vector<Pt>& poly) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Pt& a = poly[i];
    const Pt& b = poly[j];
    // The first test takes each edge half open in y, so a corner level with the point is not
    // counted twice and a level edge, which would divide by zero, is skipped.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      in = !in;
    }
  }
  return in;
}

void FillPolygon(Image& img, const std::vector<Pt>& poly, uint32_t color) {
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      if (InPolygon({x + 0.5, y + 0.5}, poly)) img.Set(x, y, color);
    }
  }
}

void FillEllipse(Image& img, double cx, double cy, double rx, double ry,
                 const std::function<uint32_t(int, int, double, double)>& shade) {
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) {
        uint32_t c = shade(x, y, dx, dy);
        if (c != kClear) img.Set(x, y, c);
      }
    }
  }
}

double Bayer4(int x, int y) {
  static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The half step keeps the thresholds between 0.03125 and 0.96875, so a value of 0 or 1 is never
  // dithered.
  return (m[y & 3][x & 3] + 0.5) / 16.0;
}

void DrawPinwheel(Image& img, double cx, double cy, double r, double angle,
                  const PinwheelColors& colors, double backRadius, double backTurn) {
  const double kQuarter = std::acos(0.0);
  Pt c{cx, cy};
  for (int i = 0; i < 4; ++i) {
    double a = angle + i * kQuarter;
    Pt tip{cx + r * std::cos(a), cy + r * std::sin(a)};
    double b = a + kQuarter * backTurn;
    Pt back{cx + backRadius * r * std::cos(b), cy + backRadius * r * std::sin(b)};
    Pt mid{(tip.x + back.x) / 2, (tip.y + back.y) / 2};
    for (int y = 0; y < img.h; ++y) {
      for (int x = 0; x < img.w; ++x) {
        Pt p{x + 0.5, y + 0.5};
        if (!InTriangle(p, c, tip, back)) continue;
        // The line from the centre to the middle of the outer edge splits the blade; the half next
        // to the tip is lit.
        img.Set(x, y, InTriangle(p, c, tip, mid) ? colors.lit[i] : colors.shade[i]);
      }
    }
  }
  img.Set(static_cast<int>(std::floor(cx)), static_cast<int>(std::floor(cy)), colors.pin);
}

double Noise(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / static_cast<double>(0x1000000);
}

double SmoothNoise(double x, double y, double cell, int seed) {
  double fx = x / cell, fy = y / cell;
  int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  double tx = fx - ix, ty = fy - iy;
  // Flattens the blend at the grid points, so cells join without creases: x 7 with cell 5 lies 0.4
  // into its cell, which becomes 0.352.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  double a = Noise(ix, iy, seed), b = Noise(ix + 1, iy, seed);
  double c = Noise(ix, iy + 1, seed), d = Noise(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

}  // namespace gen::art
