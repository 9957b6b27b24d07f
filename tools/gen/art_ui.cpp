// ImageList: pointer, buttons, title picture, falling decor, splash picture, bomb, flame.
#include <cmath>
#include <stdexcept>

#include "gen/art_draw.h"
#include "gen/art_fx.h"
#include "gen/art_logo.h"
#include "gen/art_parts.h"

namespace gen::art {

namespace {

Image Pointer(const std::string& art) {
  SourceFile src = LoadSource(art, "ui/pointer.art");
  Image img(30, 30);
  DrawGrid(img, src.GetGrid("arrow"), src.Colors(), 0, 0);
  return img;
}

Image Button(const std::string& art, const std::string& colorsFile) {
  SourceFile shape = LoadSource(art, "ui/button.art");
  SourceFile colors = LoadSource(art, colorsFile);
  const Grid& left = shape.GetGrid("left");
  const Grid& middle = shape.GetGrid("middle");
  const Grid& right = shape.GetGrid("right");
  const int w = 100, h = 20;
  for (const Grid* g : {&left, &middle, &right}) {
    if (g->Height() != h) throw std::runtime_error(g->Where() + ": must be 20 rows tall");
  }
  Image img(w, h);
  DrawGrid(img, left, colors.Colors(), 0, 0);
  for (int x = left.Width(); x < w - right.Width(); x += middle.Width()) {
    DrawGrid(img, middle, colors.Colors(), x, 0);
  }
  DrawGrid(img, right, colors.Colors(), w - right.Width(), 0);
  return img;
}

// Letters at twice their grid size, shaded from the top-left, extruded to the bottom-right.
Image Logo(const std::string& art) {
  SourceFile glyphs = LoadSource(art, "ui/logo.art");
  SourceFile colorsFile = LoadSource(art, "ui/logo_colors.art");
  const Palette& pal = colorsFile.Colors();
  const std::string user = colorsFile.Name();
  const char* const kLetters[] = {"В", "е", "р", "т", "у", "ш", "а", "н"};
  const int kBounce[] = {0, -1, 1, -1, 1, -1, 1, 0};
  const int kScale = 2, kGap = 2, kDepth = 3;
  const int kBaseline = 90;
  const int kArc = 6;  // the middle letters stand this much higher than the outer ones

  int total = 0;
  for (const char* l : kLetters) total += glyphs.GetGrid(l).Width() * kScale + kGap;
  total -= kGap;
  Image img(250, 100);
  {
    // A pinwheel on a stick crowns the name: "Вертушан" is a spinner. The stick runs down
    // behind the letters.
    const PinwheelColors pc = PinwheelColorsOf(pal, user);
    Image wheel(250, 100);
    wheel.Fill(124, 24, 2, 40, pal.At('t', user));
    wheel.Fill(126, 24, 1, 40, pal.At('T', user));
    DrawPinwheel(wheel, 125.0, 23.0, 20.0, 0.3, pc, 0.95, 0.8);
    AddOutline(wheel, pal.At('K', user));
    Blit(img, wheel, 0, 0);
    // Twinkles round the pinwheel.
    const int twinkles[][3] = {{92, 12, 2}, {160, 30, 1}, {101, 40, 1}, {152, 6, 1}};
    for (const auto& t : twinkles) {
      img.Set(t[0], t[1], pal.At('W', user));
      for (int k = 1; k <= t[2]; ++k) {
        img.Set(t[0] - k, t[1], pal.At('1', user));
        img.Set(t[0] + k, t[1], pal.At('1', user));
        img.Set(t[0], t[1] - k, pal.At('1', user));
        img.Set(t[0], t[1] + k, pal.At('1', user));
      }
    }
  }
  int x = (250 - total - kDepth) / 2;
  for (int i = 0; i < 8; ++i) {
    const Grid& g = glyphs.GetGrid(kLetters[i]);
    const int gw = g.Width() * kScale, gh = g.Height() * kScale;
    const double along = (x + gw / 2.0 - 125.0) / 125.0;
    const int lift = static_cast<int>(std::lround(kArc * (1.0 - along * along)));
    const int top = kBaseline - gh + kBounce[i] - lift;
    const Image face = LogoLetter(g, pal, user, kScale, kDepth);
    Blit(img, face, x - 1, top - 1);
    x += gw + kGap;
  }
  return img;
}

Image DecorFrame(const Palette& pal, const std::string& user, int p) {
  const double kQuarter = std::acos(0.0);
  const PinwheelColors pc = PinwheelColorsOf(pal, user);
  Image img(12, 12);
  double angle = p < 5 ? p * kQuarter / 5 : 0.0;
  DrawPinwheel(img, 6.0, 6.0, 4.9, angle, pc);
  AddOutline(img, pal.At('K', user));
  if (p == 5 || p == 6) {
    // A twinkle on the top-left blade: a small cross, then its fading centre.
    uint32_t w = pal.At('p', user), q = pal.At('q', user);
    int cx = 3, cy = 3;
    img.Set(cx, cy, w);
    if (p == 5) {
      img.Set(cx - 1, cy, q);
      img.Set(cx + 1, cy, q);
      img.Set(cx, cy - 1, q);
      img.Set(cx, cy + 1, q);
    }
  }
  return img;
}

Image Decor(const std::string& art) {
  SourceFile src = LoadSource(art, "ui/decor.art");
  std::vector<Image> frames;
  for (int p = 0; p < 7; ++p) frames.push_back(DecorFrame(src.Colors(), src.Name(), p));
  return Strip(frames);
}

// Writes letters (grids named by the letter) at `scale`, in `color`, from (x, y); returns the
// width used.
int Lettering(Image& img, const SourceFile& font, const std::vector<std::string>& letters, int x,
              int y, int scale, uint32_t color, bool measureOnly = false) {
  int start = x;
  for (const std::string& l : letters) {
    const Grid& g = font.GetGrid(l);
    if (!measureOnly) {
      for (int j = 0; j < g.Height() * scale; ++j) {
        for (int i = 0; i < g.Width() * scale; ++i) {
          if (g.At(i / scale, j / scale) != '.') img.Set(x + i, y + j, color);
        }
      }
    }
    x += (g.Width() + 1) * scale;
  }
  return x - start - scale;
}

// The studio's badge: a dam of log ends across blue water, in a wooden rim.
Image Splash(const std::string& art) {
  SourceFile src = LoadSource(art, "ui/splash.art");
  auto c = [&](char ch) { return src.Colors().At(ch, src.Name()); };
  Image img(130, 240);
  const double cx = 65.0, cy = 96.0, R = 58.0, waterY = 110.0;
  FillEllipse(img, cx, cy, R, R, [&](int x, int y, double dx, double dy) {
    double d = std::sqrt(dx * dx + dy * dy);
    if (d > (R - 7.0) / R) return c(dx + dy < -0.45 ? 'h' : dx + dy > 0.45 ? 'R' : 'r');
    if (y < waterY) return c(y < cy - 20 ? 's' : 'S');
    bool foam = (y - static_cast<int>(waterY)) % 7 == 2 && ((x + y / 7 * 5) % 11) < 4;
    return c(foam ? 'f' : (y > waterY + 18 ? 'W' : 'w'));
  });
  // The dam: three courses of log ends, five, four and three.
  const int courses[3] = {5, 4, 3};
  const double logR = 7.0;
  for (int row = 0; row < 3; ++row) {
    double y = waterY + 4.0 - row * 12.5;
    int n = courses[row];
    for (int i = 0; i < n; ++i) {
      double x = cx + (i - (n - 1) / 2.0) * 15.0;
      FillEllipse(img, x, y, logR, logR, [&](int, int, double dx, double dy) {
        double d = std::sqrt(dx * dx + dy * dy);
        if (d > 0.82) return c('d');
        if (d > 0.62) return c('c');
        // Growth rings, lit towards the top-left.
        int ring = static_cast<int>(d * 6.0);
        if (ring % 2 == 1) return c('b');
        return c(dx + dy < -0.2 ? 'a' : 'b');
      });
    }
  }
  AddOutline(img, c('K'));
  const std::vector<std::string> studio = {"С", "Т", "У", "Д", "И", "Я"};
  const std::vector<std::string> name = {"П", "Л", "О", "Т", "И", "Н", "А"};
  int w1 = Lettering(img, src, studio, 0, 0, 1, 0, true);
  Lettering(img, src, studio, (130 - w1) / 2, 168, 1, c('T'));
  // The name in bold: each letter struck twice, a pixel apart, over its shadow.
  int w2 = Lettering(img, src, name, 0, 0, 2, 0, true) + 1;
  const int nx = (130 - w2) / 2, ny = 182;
  Lettering(img, src, name, nx + 1, ny + 2, 2, c('T'));
  Lettering(img, src, name, nx + 2, ny + 2, 2, c('T'));
  Lettering(img, src, name, nx, ny, 2, c('t'));
  Lettering(img, src, name, nx + 1, ny, 2, c('t'));
  return img;
}

}  // namespace

std::vector<ArtItem> BuildImageList(const std::string& art) {
  std::vector<ArtItem> items;
  items.push_back({"ImageList 0 (pointer)", Pointer(art), 30, 30});
  items.push_back({"ImageList 1 (button)", Button(art, "ui/button_plain.art"), 0, 0});
  {
    // Not used by the game; a still pinwheel keeps the slot harmless.
    SourceFile decor = LoadSource(art, "ui/decor.art");
    items.push_back({"ImageList 2 (spare)", DecorFrame(decor.Colors(), decor.Name(), 0), 0, 0});
  }
  items.push_back({"ImageList 3 (title)", Logo(art), 0, 0});
  items.push_back({"ImageList 4 (lit button)", Button(art, "ui/button_lit.art"), 0, 0});
  items.push_back({"ImageList 5 (decor)", Decor(art), 12, 12});
  items.push_back({"ImageList 6 (splash)", Splash(art), 0, 0});
  items.push_back({"ImageList 7 (bomb)", BombSheet(art), 30, 30});
  items.push_back({"ImageList 8 (flame)", FlameSheet(art), 30, 30});
  return items;
}

}  // namespace gen::art
