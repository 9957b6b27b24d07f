/*
 * Turns pictures into mean luminances and judges them by contrast ratio. Each 16-bit pixel is
 * widened to a colour, linearised and weighted, then averaged over a tile or over a figure's rim
 * and inside. MeasureContrast compares those means, appends every ratio to a Markdown table and
 * copies the ones below the minimum to a failure list. A low ratio is only reported; stopping is
 * up to the caller.
 */
#include "gen/art_contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/color.h"

namespace gen::art {

namespace {

// Undoes the sRGB curve, so that averages are taken over light and not over stored values. Near
// black the curve is a straight line: channel 10 is 0.039, below the limit, and gives 0.0030.
double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::string Fixed(double v, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

double PixelLuminance(const vt::PictureItem& item, int x, int y) {
  return Luminance(vt::FromRgb565(item.Picture.Get(x, y)));
}

// The key colour is rounded to 16 bits before comparing, as the stored pixels are; another colour
// that rounds to the same value counts as clear too.
bool Clear(const vt::PictureItem& item, int x, int y) {
  return item.Transparent && item.Picture.Get(x, y) == vt::ToRgb565(item.TransparentColor);
}

// Mean luminance of pattern p, transparent pixels left out.
double TileLuminance(const vt::PictureItem& item, int p) {
  int ox = 0, oy = 0;
  item.PatternOrigin(p, ox, oy);
  double sum = 0;
  int n = 0;
  for (int y = oy; y < oy + item.PatternH(); ++y) {
    for (int x = ox; x < ox + item.PatternW(); ++x) {
      if (Clear(item, x, y)) continue;
      sum += PixelLuminance(item, x, y);
      ++n;
    }
  }
  // A tile with no opaque pixel counts as black instead of dividing by zero.
  return n ? sum / n : 0.0;
}

struct Figure {
  double outline = 0, body = 0;
};

// Rim and inside of every pattern of a figure sheet, each averaged over all patterns.
Figure FigureLuminance(const vt::PictureItem& item) {
  double rim = 0, inside = 0;
  int nRim = 0, nInside = 0;
  for (int p = 0; p < item.PatternCount(); ++p) {
    int ox = 0, oy = 0;
    item.PatternOrigin(p, ox, oy);
    const int w = item.PatternW(), h = item.PatternH();
    // Takes coordinates within the pattern and calls everything outside it clear, so a figure
    // touching the edge has a rim there and the next pattern on the sheet is not read.
    auto clearAt = [&](int x, int y) {
      return x < 0 || y < 0 || x >= w || y >= h || Clear(item, ox + x, oy + y);
    };
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (clearAt(x, y)) continue;
        const double l = PixelLuminance(item, ox + x, oy + y);
        // Only the four direct neighbours count: a solid 3 x 3 square standing free has 8 rim
        // pixels and 1 inside.
        if (clearAt(x - 1, y) || clearAt(x + 1, y) || clearAt(x, y - 1) || clearAt(x, y + 1)) {
          rim += l;
          ++nRim;
        } else {
          inside += l;
          ++nInside;
        }
      }
    }
  }
  return {nRim ? rim / nRim : 0.0, nInside ? inside / nInside : 0.0};
}

}  // namespace

double Luminance(uint32_t color) {
  return 0.2126 * Linear(color & 0xFF) + 0.7152 * Linear((color >> 8) & 0xFF) +
         0.0722 * Linear((color >> 16) & 0xFF);
}

double ContrastRatio(double a, double b) {
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

ContrastReport MeasureContrast(const std::vector<vt::PictureItem>& worlds,
                               const std::vector<std::string>& worldNames,
                               const std::vector<vt::PictureItem>& heroes) {
  ContrastReport r;
  std::string& t = r.table;
  // Returns the table cell and, as a side effect, records a failure. The test uses the unrounded
  // ratio, so 2.96 fails although its cell reads "3.0 (too low)".
  auto check = [&](double ratio, const std::string& what) {
    if (ratio < kMinContrast) r.failures.push_back(what + ": " + Fixed(ratio, 2));
    return Fixed(ratio, 1) + (ratio < kMinContrast ? " (too low)" : "");
  };
  auto name = [&](size_t w) {
    return w < worldNames.size() ? worldNames[w] : "world " + std::to_string(w);
  };
  std::vector<double> floors;
  for (const vt::PictureItem& w : worlds) floors.push_back(TileLuminance(w, 0));

  t += "# Contrast of heroes and tiles\n\n";
  t += "Made by `vertushan-gen --contrast ASSETS` from the pictures the game draws; a test keeps\n";
  t += "it true. Luminance contrast ratio after WCAG 2: (lighter + 0.05) / (darker + 0.05), from\n";
  t += "1 (equal) to 21 (black on white); every figure below must reach " + Fixed(kMinContrast, 0) +
       ":1.\n";
  t += "Tiles: mean luminance of the tile. Heroes: the outline is the figure's rim, the body\n";
  t += "every pixel inside it, each averaged over all walking patterns.\n\n";

  t += "## Tiles of each world\n\n";
  t += "| world | floor | brick | wall | brick : floor | wall : floor | brick : wall |\n";
  t += "|---|---|---|---|---|---|---|\n";
  for (size_t w = 0; w < worlds.size(); ++w) {
    const double f = floors[w], b = TileLuminance(worlds[w], 1), wa = TileLuminance(worlds[w], 2);
    t += "| " + name(w) + " | " + Fixed(f, 3) + " | " + Fixed(b, 3) + " | " + Fixed(wa, 3) + " | " +
         check(ContrastRatio(b, f), name(w) + " brick on floor") + " | " +
         check(ContrastRatio(wa, f), name(w) + " wall on floor") + " | " +
         check(ContrastRatio(b, wa), name(w) + " brick beside wall") + " |\n";
  }

  t += "\n## Heroes on each world's floor (outline / body)\n\n";
  t += "| hero | outline | body |";
  for (size_t w = 0; w < worlds.size(); ++w) t += " " + name(w) + " |";
  t += "\n|---|---|---|";
  // The rule needs as many columns as the heading and the rows: three fixed ones and one per
  // world.
  for (size_t w = 0; w < worlds.size(); ++w) t += "---|";
  t += "\n";
  for (size_t h = 0; h < heroes.size(); ++h) {
    const Figure fig = FigureLuminance(heroes[h]);
    const std::string hero = "hero" + std::to_string(h) + ".art";
    t += "| " + hero + " | " + Fixed(fig.outline, 3) + " | " + Fixed(fig.body, 3) + " |";
    for (size_t w = 0; w < worlds.size(); ++w) {
      t += " " + check(ContrastRatio(fig.outline, floors[w]), hero + " outline on " + name(w)) +
           " / " + check(ContrastRatio(fig.body, floors[w]), hero + " body on " + name(w)) + " |";
    }
    t += "\n";
  }
  return r;
}

}  // namespace gen::art
