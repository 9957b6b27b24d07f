#pragma once
// How well the figures and tiles stand apart, measured on the pictures the game draws (its
// 16-bit pixels): luminance contrast ratios after WCAG 2, (lighter + 0.05) / (darker + 0.05).
// Every hero's outline and body against every world's floor, and each world's floor, brick
// and wall against each other, must reach kMinContrast.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/picture_list.h"

namespace gen::art {

constexpr double kMinContrast = 3.0;

// Relative luminance (0 black .. 1 white) of a $00BBGGRR colour.
double Luminance(uint32_t color);
double ContrastRatio(double luminanceA, double luminanceB);

struct ContrastReport {
  std::string table;                  // Markdown, for assets/art/contrast.md
  std::vector<std::string> failures;  // "hero2.art on the prison floor: body 2.71" ...
};

// `worlds`: WorldList items (patterns 0 floor, 1 brick, 2 wall); `heroes`: PlayerImageList
// items. Luminances are the mean over a tile's pixels; a hero's outline is its rim (opaque
// pixels next to a transparent one or the pattern's edge), its body every other opaque
// pixel, over all its walking patterns.
ContrastReport MeasureContrast(const std::vector<vt::PictureItem>& worlds,
                               const std::vector<std::string>& worldNames,
                               const std::vector<vt::PictureItem>& heroes);

}  // namespace gen::art
