/*
 * Computes the frames of the bomb and the flame and joins each set into a strip. The art files
 * give the colours behind the letters and the path of the fuse, which is checked before a bomb
 * frame is drawn; the shapes come from formulas here. Within a frame, later steps paint over
 * earlier ones, so their order decides what lies in front. The flicker is hash noise seeded with
 * constants and the frame number, so it repeats exactly on every run.
 */
#include "gen/art_fx.h"

#include <cmath>
#include <stdexcept>

#include "gen/art_draw.h"
#include "gen/art_parts.h"

namespace gen::art {

namespace {

constexpr int kBombPatterns = 8;
// FlameFrame looks up its radius and heat by frame number, so both tables need an entry for each
// pattern.
constexpr int kFlamePatterns = 8;

// The fuse's pixels in burning order, read from the numbered path grid.
std::vector<Pt> FusePath(const Grid& g, int ox, int oy) {
  const std::string order = "123456789abc";
  // -1 marks a pixel not yet found; real positions are never negative, since the offsets passed in
  // are not.
  std::vector<Pt> path(order.size(), Pt{-1, -1});
  for (int y = 0; y < g.Height(); ++y) {
    for (int x = 0; x < g.Width(); ++x) {
      size_t k = order.find(g.At(x, y));
      if (g.At(x, y) != '.' && k == std::string::npos) {
        throw std::runtime_error(g.Where() + ": only 1-9, a, b, c and '.' belong in a fuse path");
      }
      if (k != std::string::npos)
        path[k] = {static_cast<double>(ox + x), static_cast<double>(oy + y)};
    }
  }
  for (size_t k = 0; k < path.size(); ++k) {
    if (path[k].x < 0) {
      throw std::runtime_error(g.Where() + ": fuse pixel '" + order.substr(k, 1) + "' is missing");
    }
  }
  return path;
}

// A crackling spark: a plus of hot colours whose arms change with `p`.
void Spark(Image& img, const Colors& c, int x, int y, int p, bool big) {
  img.Set(x, y, c('y'));
  const int arms[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int i = 0; i < 4; ++i) {
    // Each choice has its own seed, so the arms vary independently. A small spark that drops an
    // arm here loses its outer pixel too; a big one keeps them all.
    if (Noise(i, p, 3) < 0.2 && !big) continue;
    img.Set(x + arms[i][0], y + arms[i][1], c('o'));
    if (big || Noise(i, p, 4) < 0.5) img.Set(x + 2 * arms[i][0], y + 2 * arms[i][1], c('r'));
  }
  const int diag[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
  for (int i = 0; i < 4; ++i) {
    if (big || Noise(i, p, 5) < 0.35) img.Set(x + diag[i][0], y + diag[i][1], c(big ? 'o' : 'r'));
  }
}

Image BombFrame(const SourceFile& src, const std::vector<Pt>& fuse, int p) {
  Colors c{src};
  Image img(kT, kT);
  const bool glow = p <= 1;
  const double cx = 13.5, cy = 19.0, r = p == 0 ? 10.3 : 9.5;
  // Light from the top-left and a little in front.
  const double lx = -0.55, ly = -0.65, lz = 0.52;
  FillEllipse(img, cx, cy, r, r, [&](int, int, double dx, double dy) {
    // Height of a unit ball's surface above this pixel; the maximum stops rounding at the rim from
    // giving the root a negative number. The light is nearly of length 1, so `lit` is close to a
    // cosine: the middle of the ball gets 0.52, which is 'm' in an ordinary frame.
    double nz = std::sqrt(std::max(0.0, 1.0 - dx * dx - dy * dy));
    double lit = dx * lx + dy * ly + nz * lz;
    if (glow && p == 0) return c(lit > 0.8 ? '4' : lit > 0.45 ? '3' : lit > 0.0 ? '2' : '1');
    if (glow) return c(lit > 0.85 ? 'w' : lit > 0.5 ? '3' : lit > 0.05 ? '2' : '1');
    return c(lit > 0.9 ? 'w' : lit > 0.55 ? 'l' : lit > 0.05 ? 'm' : 'd');
  });
  // The cap the fuse comes out of.
  for (int y = 10; y <= 12; ++y) {
    for (int x = 19; x <= 22; ++x) img.Set(x, y, c(y == 10 || x == 19 ? 'c' : 'C'));
  }
  // Spreads the fuse over the frames so that frame 0 has none and frame 7 all of it: with 12
  // pixels, frame 3 shows 36 / 7, rounded to 5. The first path entries are kept, so '1' is the
  // last to go.
  const int shown =
      static_cast<int>(std::lround(p * static_cast<double>(fuse.size()) / (kBombPatterns - 1)));
  for (int k = 0; k < shown; ++k) {
    img.Set(static_cast<int>(fuse[k].x), static_cast<int>(fuse[k].y), c(k % 2 ? 'F' : 'f'));
  }
  // Comes after the ball, cap and fuse so that it surrounds them all, and before the spark, which
  // would otherwise be outlined as well.
  AddOutline(img, c('K'));
  if (shown > 0) {
    const Pt& tip = fuse[static_cast<size_t>(shown - 1)];
    Spark(img, c, static_cast<int>(tip.x), static_cast<int>(tip.y), p, false);
  } else {
    Spark(img, c, 21, 9, p, true);
  }
  return img;
}

Image FlameFrame(const SourceFile& src, int p) {
  Colors c{src};
  Image img(kT, kT);
  // Size and heat over the flame's life: a flash that fills the tile, then dying down.
  const double kRadius[] = {19.0, 18.5, 18.0, 17.0, 15.0, 12.0, 8.5, 5.0};
  const double kHeat[] = {0.5, 0.32, 0.2, 0.1, 0.0, -0.1, -0.25, -0.35};
  const double R = kRadius[p], bias = kHeat[p];
  if (p >= 5) {
    // Smoke rising off the dying fire, behind it.
    const double puffs[][3] = {{9, 9, 4.0}, {19, 7, 4.5}, {14, 5, 3.5}, {22, 14, 3.0}};
    for (int i = 0; i < 4; ++i) {
      double rise = (p - 5) * 3.0, rr = puffs[i][2] * (p == 7 ? 0.8 : 1.0);
      FillEllipse(img, puffs[i][0], puffs[i][1] - rise + 3, rr, rr,
                  [&](int x, int y, double dx, double dy) {
                    // Half of the 16 thresholds lie below 0.5, so the last smoke is thinned to
                    // every other pixel or so.
                    if (p == 7 && Bayer4(x, y) < 0.5) return kClear;
                    return c(dx + dy < -0.3 ? 's' : 'S');
                  });
    }
  }
  for (int y = 0; y < kT; ++y) {
    for (int x = 0; x < kT; ++x) {
      double dx = std::abs(x + 0.5 - 15.0), dy = std::abs(y + 0.5 - 15.0);
      // The cubes give an outline between a circle and a square, which reaches further into the
      // corners: 14.5 on both axes measures 18.3, within the first radius of 19, where a circle
      // would measure 20.5.
      double d = std::cbrt(dx * dx * dx + dy * dy * dy) / R;
      // Moves the edge in or out by at most 0.11 of the radius.
      d -= 0.22 * (SmoothNoise(x, y + p * 4.0, 5.0, 11 + p) - 0.5);
      if (d >= 1.0) continue;
      // Hot at the heart whatever the noise does, flickering towards the rim.
      double h =
          1.15 * (1.0 - d) + bias + 0.3 * d * (SmoothNoise(x, y + p * 3.0, 4.0, 31 + p) - 0.5);
      char ch = h > 0.95   ? 'W'
                : h > 0.72 ? 'y'
                : h > 0.55 ? 'Y'
                : h > 0.38 ? 'o'
                : h > 0.22 ? 'r'
                : h > 0.1  ? 'R'
                           : 'D';
      img.Set(x, y, c(ch));
    }
  }
  // Painted last, as single pixels; three of the four lie beyond the final radius of 5, outside
  // the remaining fire.
  if (p == 7) {
    const int embers[][2] = {{8, 20}, {21, 18}, {15, 23}, {11, 12}};
    for (const auto& e : embers) img.Set(e[0], e[1], c('e'));
  }
  return img;
}

}  // namespace

Image BombSheet(const std::string& art) {
  SourceFile src = LoadSource(art, "fx/bomb.art");
  SourceFile path = LoadSource(art, "fx/fuse.art");
  std::vector<Pt> fuse = FusePath(path.GetGrid("path"), 14, 1);
  std::vector<Image> frames;
  for (int p = 0; p < kBombPatterns; ++p) frames.push_back(BombFrame(src, fuse, p));
  return Strip(frames);
}

Image FlameSheet(const std::string& art) {
  SourceFile src = LoadSource(art, "fx/flame.art");
  std::vector<Image> frames;
  for (int p = 0; p < kFlamePatterns; ++p) frames.push_back(FlameFrame(src, p));
  return Strip(frames);
}

}  // namespace gen::art
