// The desktop icon: the title picture's pinwheel on its stick, with the title's capital В in
// front from 48 pixels up. Sizes up to 64 are drawn afresh, so each stays crisp; larger ones
// are the 64-pixel icon in whole-pixel blocks, chunky like the game's own pictures.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "gen/art_logo.h"
#include "gen/art_parts.h"
#include "gen/gen_files.h"
#include "gen/generators.h"

namespace gen {

namespace art {
namespace {

Image AppIcon(const std::string& art, int size) {
  constexpr int kLargestDrawn = 64;
  if (size > kLargestDrawn && size % kLargestDrawn == 0) {
    return Enlarge(AppIcon(art, kLargestDrawn), size / kLargestDrawn);
  }
  SourceFile glyphs = LoadSource(art, "ui/logo.art");
  SourceFile colorsFile = LoadSource(art, "ui/logo_colors.art");
  const Palette& pal = colorsFile.Colors();
  const std::string& user = colorsFile.Name();
  const double n = size;
  const bool withLetter = size >= 48;

  // The pinwheel sits up and to the right when the letter shares the square, in the middle
  // otherwise; one pixel stays free at every edge for the outline.
  const double r = withLetter ? n * 0.34 : n * 0.40;
  const double cx = withLetter ? n * 0.60 : n * 0.5;
  const double cy = withLetter ? n * 0.37 : n * 0.42;
  Image img(size, size);
  const int stickW = std::max(1, size / 24), stickShade = std::max(1, stickW / 3);
  const int stickX = static_cast<int>(std::floor(cx)) - stickW / 2;
  const int stickTop = static_cast<int>(cy);
  img.Fill(stickX, stickTop, stickW, size - 1 - stickTop, pal.At('t', user));
  img.Fill(stickX + stickW - stickShade, stickTop, stickShade, size - 1 - stickTop,
           pal.At('T', user));
  DrawPinwheel(img, cx, cy, r, 0.3, PinwheelColorsOf(pal, user), 0.95, 0.8);
  AddOutline(img, pal.At('K', user));
  if (withLetter) {
    const Grid& g = glyphs.GetGrid("В");
    // The letter takes a little over half the height, on the bottom-left corner.
    const int scale = std::max(1, static_cast<int>(std::lround(n * 0.55 / g.Height())));
    const int depth = std::max(2, scale * 3 / 2);
    const Image letter = LogoLetter(g, pal, user, scale, depth);
    Blit(img, letter, 1, size - letter.h - 1);
  }
  return img;
}

}  // namespace
}  // namespace art

namespace {

// An RGBA PNG of `img`, empty pixels transparent.
std::string EncodePng(const art::Image& img) {
  std::vector<uint8_t> rgba(static_cast<size_t>(img.w) * img.h * 4);
  for (size_t i = 0; i < img.px.size(); ++i) {
    const uint32_t c = img.px[i];
    const bool clear = c == art::kClear;
    rgba[i * 4 + 0] = clear ? 0 : static_cast<uint8_t>(art::Red(c));
    rgba[i * 4 + 1] = clear ? 0 : static_cast<uint8_t>(art::Green(c));
    rgba[i * 4 + 2] = clear ? 0 : static_cast<uint8_t>(art::Blue(c));
    rgba[i * 4 + 3] = clear ? 0 : 255;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(img.w);
  image.height = static_cast<png_uint_32>(img.h);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t bytes = 0;
  if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, rgba.data(), 0, nullptr)) {
    throw std::runtime_error(std::string("PNG encoder: ") + image.message);
  }
  std::string out(bytes, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, rgba.data(), 0, nullptr)) {
    throw std::runtime_error(std::string("PNG encoder: ") + image.message);
  }
  out.resize(bytes);
  return out;
}

}  // namespace

void GenerateIcons(const std::string& assets, const std::string& out) {
  const std::string artDir = (std::filesystem::path(assets) / "art").string();
  for (int size : kIconSizes) {
    WriteGeneratedFile(std::filesystem::path(out) / (std::to_string(size) + ".png"),
                       EncodePng(art::AppIcon(artDir, size)));
  }
}

}  // namespace gen
