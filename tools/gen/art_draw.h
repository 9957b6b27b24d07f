#pragma once
// Shape drawing for the art builders: filled polygons and discs sampled at pixel centres,
// without anti-aliasing (every pixel is one palette colour or nothing).
#include <cstdint>
#include <functional>
#include <vector>

#include "gen/art_image.h"

namespace gen::art {

struct Pt {
  double x = 0;
  double y = 0;
};

bool InTriangle(Pt p, Pt a, Pt b, Pt c);
bool InPolygon(Pt p, const std::vector<Pt>& poly);
void FillPolygon(Image& img, const std::vector<Pt>& poly, uint32_t color);

// Calls `shade(x, y, dx, dy)` for every pixel whose centre lies in the ellipse at (cx, cy)
// with radii (rx, ry); dx, dy are the centre's offsets scaled to -1..1. The callback
// returns the colour or kClear.
void FillEllipse(Image& img, double cx, double cy, double rx, double ry,
                 const std::function<uint32_t(int, int, double, double)>& shade);

// An ordered 4 x 4 dither threshold in 0..1, for two-colour shading without noise.
double Bayer4(int x, int y);

// A paper pinwheel of four blades turned by `angle` (radians) around (cx, cy), radius r.
// Colours: four blades, each with lit and shaded half; pin in the middle.
struct PinwheelColors {
  uint32_t lit[4];
  uint32_t shade[4];
  uint32_t pin;
};
// `backRadius` and `backTurn` place each blade's back corner: relative to r, and as a fraction
// of a quarter turn after the tip.
void DrawPinwheel(Image& img, double cx, double cy, double r, double angle,
                  const PinwheelColors& colors, double backRadius = 0.78, double backTurn = 1.0);

// A deterministic hash noise in 0..1 for texture placement.
double Noise(int x, int y, int seed);
// The same noise sampled on a grid of `cell` pixels and blended smoothly between points.
double SmoothNoise(double x, double y, double cell, int seed);

}  // namespace gen::art
