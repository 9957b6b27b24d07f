#pragma once
// Hit tests are point-in-rectangle tests with both edges included.
#include "engine/sprite.h"

namespace vt {

inline bool PointInRect(double px, double py, double x, double y, double w, double h) {
  return x <= px && px <= x + w && y <= py && py <= y + h;
}

// The centre of a 30 x 30 figure whose top-left is (fx, fy), in the 30 x 30 square at (x, y).
inline bool CentreInSquare(double fx, double fy, double x, double y) {
  return PointInRect(fx + 15, fy + 15, x, y, 30, 30);
}

// The same for two sprites, by their screen positions.
inline bool CentreInSquare(const Sprite& figure, const Sprite& square) {
  return CentreInSquare(figure.X, figure.Y, square.X, square.Y);
}

}  // namespace vt
