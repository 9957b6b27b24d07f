// Priziklist (health, shield, lottery) and FinishList (the five worlds' last gates and the
// ordinary gate). Prizes are frame files; gates are shapes drawn here round a whirl, with
// each gate's colours in assets/art/gates.
#include <cmath>
#include <functional>
#include <stdexcept>

#include "gen/art_draw.h"
#include "gen/art_parts.h"

namespace gen::art {

namespace {

// Whirl divides by this and GateSheet draws this many, so the last frame leads back into the
// first.
constexpr int kGateFrames = 6;
constexpr double kPi = 3.14159265358979323846;

// --- Prizes ----------------------------------------------------------------------------------

// A glint sweeping across the shield's blue field, one step a frame.
Image ShieldSheet(const SourceFile& src) {
  Colors c{src};
  std::vector<Image> frames;
  int k = 0;
  for (const Frame& f : src.Frames()) {
    Image img = ComposeFrame(src, f, kT, kT);
    for (const Layer& l : f.layers) {
      if (l.grid != "shield") continue;
      // The glint is two neighbouring diagonals, with x + y counted from the shield layer's
      // corner: 3 and 4 on the first frame, 8 and 9 on the next.
      const int g = 3 + k * 5;
      for (int y = 0; y < kT; ++y) {
        for (int x = 0; x < kT; ++x) {
          int u = (x - l.x) + (y - l.y);
          uint32_t p = img.Get(x, y);
          // Tested on the composed picture, so pixels that a later layer or the outline gave
          // another colour are left alone.
          if ((u == g || u == g + 1) && (p == c('b') || p == c('B'))) img.Set(x, y, c('w'));
        }
      }
    }
    frames.push_back(img);
    ++k;
  }
  if (frames.size() < 4 || frames.size() > 8) {
    throw std::runtime_error(src.Name() + ": 4 to 8 frames expected");
  }
  return Strip(frames);
}

// --- Gates -----------------------------------------------------------------------------------

using Mask = std::function<bool(int, int)>;

// The whirl: two spiral arms turning a step a frame round (cx, cy), brightest at the heart.
void Whirl(Image& img, const Mask& portal, double cx, double cy, double rmax, int frame,
           const Colors& c) {
  const double phase = static_cast<double>(frame) / kGateFrames;
  for (int y = 0; y < kT; ++y) {
    for (int x = 0; x < kT; ++x) {
      if (!portal(x, y)) continue;
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      double r = std::sqrt(dx * dx + dy * dy);
      // The angle term rises by 2 in one turn, which makes two arms and hides the jump in atan2,
      // since cos repeats at whole numbers. The radius term bends the arms by one arm spacing
      // about every 9 pixels. A full cycle of frames shifts v by 2, again a whole number, so the
      // loop closes; with 6 frames each step turns the arms by 60 degrees.
      double v = std::atan2(dy, dx) / (2 * kPi) * 2 + r * 0.11 - phase * 2;
      double arm = 0.5 + 0.5 * std::cos(2 * kPi * v);
      // On an arm b is 1.1 at the centre (shade '4') and 0.6 at rmax ('3'); midway between arms it
      // is 0.5 ('2') and 0 ('1'). The min keeps portal corners that lie beyond rmax from getting
      // darker still.
      double b = 0.6 * arm + 0.5 * (1.0 - std::min(1.0, r / rmax));
      char ch = b < 0.3 ? '1' : b < 0.58 ? '2' : b < 0.85 ? '3' : '4';
      img.Set(x, y, c(ch));
    }
  }
}

// Shades a frame region lit from the top-left (or, inverted, from the bottom-right); pixels
// touching the portal become the outline so the whirl sits in a crisp opening.
void Bevel(Image& img, const Mask& frame, const Mask& portal, const Colors& c,
           bool inverted = false) {
  for (int y = 0; y < kT; ++y) {
    for (int x = 0; x < kT; ++x) {
      if (!frame(x, y)) continue;
      // A side is open where the neighbour is outside the frame, and the portal counts as outside.
      // A pixel open on both sides is treated as top-left, and the portal test below comes last so
      // that 'K' wins over either shade.
      bool topLeftOpen = !frame(x, y - 1) || !frame(x - 1, y);
      bool bottomRightOpen = !frame(x, y + 1) || !frame(x + 1, y);
      char ch = 'M';
      if (topLeftOpen)
        ch = inverted ? 'S' : 'H';
      else if (bottomRightOpen)
        ch = inverted ? 'H' : 'S';
      if (portal(x - 1, y) || portal(x + 1, y) || portal(x, y - 1) || portal(x, y + 1)) ch = 'K';
      img.Set(x, y, c(ch));
    }
  }
}

// Both ends are included: 9 to 20 is 12 pixels wide.
bool InRect(int x, int y, int x0, int y0, int x1, int y1) {
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// Tests the pixel's centre, hence the 0.5. A whole-number centre such as 15.0 then lies between
// columns 14 and 15, and the disc comes out symmetric.
bool InDisc(int x, int y, double cx, double cy, double rx, double ry) {
  double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
  return dx * dx + dy * dy <= 1.0;
}

Image OrdinaryGate(const SourceFile& src, int f) {
  Colors c{src};
  Image img(kT, kT);
  // The arch above row 12 has to meet the rectangle below it: on row 11 a radius of 6.5 reaches
  // columns 9 to 20, the same as the straight part. The outer shape fits the same way, with radius
  // 11 and columns 4 to 25, so change radius and columns together.
  Mask portal = [](int x, int y) {
    return InRect(x, y, 9, 12, 20, 27) || (y < 12 && InDisc(x, y, 15.0, 12.5, 6.5, 6.5));
  };
  Mask outer = [](int x, int y) {
    return InRect(x, y, 4, 12, 25, 28) || (y < 12 && InDisc(x, y, 15.0, 12.5, 11.0, 11.0));
  };
  Mask frame = [&](int x, int y) { return outer(x, y) && !portal(x, y); };
  Whirl(img, portal, 15.0, 17.0, 11.0, f, c);
  Bevel(img, frame, portal, c);
  // Joints between the stones: courses on the pillars, wedges on the arch.
  for (int y = 14; y < 28; y += 5) {
    // Drawn over the bevel, leaving the outermost columns, 4 and 25, with their shading.
    for (int x = 5; x < 9; ++x) img.Set(x, y, c('S'));
    for (int x = 21; x < 25; ++x) img.Set(x, y, c('S'));
  }
  for (double a : {0.25 * kPi, 0.5 * kPi, 0.75 * kPi}) {
    // Half-pixel steps leave no gaps along a slanted joint, and 7.5 to 10 stays between the
    // opening's radius of 6.5 and the outer 11.
    for (double r = 7.5; r < 10.5; r += 0.5) {
      img.Set(static_cast<int>(15.0 + r * std::cos(a)), static_cast<int>(12.5 - r * std::sin(a)),
              c('S'));
    }
  }
  AddOutline(img, c('K'));
  return img;
}

Image VillageGate(const SourceFile& src, int f) {
  Colors c{src};
  Image img(kT, kT);
  Mask portal = [](int x, int y) { return InRect(x, y, 8, 9, 21, 28); };
  Mask frame = [](int x, int y) {
    // Two posts, and a beam that sticks out two columns past them on each side.
    return InRect(x, y, 4, 6, 7, 28) || InRect(x, y, 22, 6, 25, 28) || InRect(x, y, 2, 6, 27, 8);
  };
  Whirl(img, portal, 15.0, 18.5, 10.0, f, c);
  Bevel(img, frame, portal, c);
  // Grain down the posts.
  for (int y = 10; y < 27; y += 4) {
    // The right post's marks sit two rows lower, so the grain alternates from side to side.
    img.Set(5, y, c('S'));
    img.Set(5, y + 1, c('S'));
    img.Set(24, y + 2, c('S'));
    img.Set(24, y + 3, c('S'));
  }
  // The roof goes on after the beam and before the outline, which therefore follows the roof's
  // edge too.
  DrawGrid(img, src.GetGrid("roof"), src.Colors(), 0, 1);
  AddOutline(img, c('K'));
  return img;
}

Image PrisonGate(const SourceFile& src, int f) {
  Colors c{src};
  Image img(kT, kT);
  Mask portal = [](int x, int y) { return InRect(x, y, 8, 6, 21, 28); };
  Mask frame = [](int x, int y) {
    return InRect(x, y, 4, 2, 25, 28) && !InRect(x, y, 8, 6, 21, 28);
  };
  Whirl(img, portal, 15.0, 18.0, 11.0, f, c);
  Bevel(img, frame, portal, c);
  for (int y = 4; y < 28; y += 5) {
    img.Set(5, y, c('R'));
    img.Set(24, y, c('R'));
  }
  for (int x = 9; x < 22; x += 5) img.Set(x, 3, c('R'));
  // The portcullis, wound up to the top third of the opening, spikes down.
  for (int x = 9; x <= 20; x += 3) {
    // Each bar is two columns wide, and the single pixel on row 14 is its spike. The bars have to
    // come after Whirl, which paints the whole opening.
    for (int y = 6; y <= 13; ++y) {
      img.Set(x, y, c('b'));
      img.Set(x + 1, y, c('B'));
    }
    img.Set(x, 14, c('B'));
  }
  // Laid over the bars across the full width of the opening, columns 8 to 21.
  for (int x = 8; x <= 21; ++x) {
    img.Set(x, 8, c('b'));
    img.Set(x, 9, c('B'));
  }
  AddOutline(img, c('K'));
  return img;
}

Image SlaughterGate(const SourceFile& src, int f) {
  Colors c{src};
  Image img(kT, kT);
  const double cx = 15.0, cy = 15.5;
  Mask portal = [&](int x, int y) { return InDisc(x, y, cx, cy, 9.0, 9.0); };
  Mask frame = [&](int x, int y) { return InDisc(x, y, cx, cy, 13.8, 13.8) && !portal(x, y); };
  Whirl(img, portal, cx, cy, 9.0, f, c);
  Bevel(img, frame, portal, c);
  for (int i = 0; i < 8; ++i) {
    // The extra 22.5 degrees keep the marks off the axes; their radius of 11.4 is midway between
    // the opening's 9 and the outer 13.8.
    double a = i * kPi / 4 + kPi / 8;
    int x = static_cast<int>(cx + 11.4 * std::cos(a)),
        y = static_cast<int>(cy + 11.4 * std::sin(a));
    img.Set(x, y, c('R'));
    img.Set(x + 1, y + 1, c('S'));
  }
  AddOutline(img, c('K'));
  return img;
}

Image StrangeGate(const SourceFile& src, int f) {
  Colors c{src};
  Image img(kT, kT);
  const double cx = 15.0, cy = 15.5;
  Mask portal = [&](int x, int y) { return InDisc(x, y, cx, cy, 7.5, 9.5); };
  Mask ring = [&](int x, int y) { return InDisc(x, y, cx, cy, 10.0, 12.0) && !portal(x, y); };
  // Eight crystals standing out of the ring.
  std::vector<std::vector<Pt>> spikes;
  for (int i = 0; i < 8; ++i) {
    // Long crystals on the diagonals, short ones on the axes.
    double a = i * kPi / 4 + kPi / 4;
    double ca = std::cos(a), sa = std::sin(a);
    bool diagonal = i % 2 == 0;
    double rOut = diagonal ? 16.5 : 13.5, half = diagonal ? 3.2 : 2.6;
    Pt tip{cx + rOut * ca * 0.92, cy + rOut * sa * 0.98};
    // The middle of the base lies inside the ring, at 8.5 across (ring 7.5 to 10) or 10.5 down
    // (ring 9.5 to 12), so a crystal grows out of it without a gap. The half width is laid off at
    // right angles to the crystal's direction.
    Pt l{cx + 8.5 * ca - half * sa, cy + 10.5 * sa + half * ca};
    Pt r{cx + 8.5 * ca + half * sa, cy + 10.5 * sa - half * ca};
    spikes.push_back({l, tip, r});
  }
  Mask frame = [&](int x, int y) {
    if (portal(x, y)) return false;
    if (ring(x, y)) return true;
    for (const auto& s : spikes) {
      if (InPolygon({x + 0.5, y + 0.5}, s)) return true;
    }
    return false;
  };
  Whirl(img, portal, cx, cy, 9.5, f, c);
  Bevel(img, frame, portal, c);
  AddOutline(img, c('K'));
  return img;
}

Image AntiGate(const SourceFile& src, int f) {
  Colors c{src};
  Image img(kT, kT);
  Mask portal = [](int x, int y) { return InRect(x, y, 8, 7, 21, 23); };
  Mask frame = [](int x, int y) {
    return InRect(x, y, 3, 2, 26, 28) && !InRect(x, y, 8, 7, 21, 23);
  };
  Whirl(img, portal, 15.0, 15.5, 9.0, kGateFrames - 1 - f, c);  // it turns the other way
  // Inverted, so this gate is lit from the bottom right, unlike the others.
  Bevel(img, frame, portal, c, true);
  AddOutline(img, c('K'));
  return img;
}

// Each call draws a complete frame from the source and f alone, so no state carries over between
// frames.
Image GateSheet(const SourceFile& src, Image (*draw)(const SourceFile&, int)) {
  std::vector<Image> frames;
  for (int f = 0; f < kGateFrames; ++f) frames.push_back(draw(src, f));
  return Strip(frames);
}

}  // namespace

// An entry's place in the vector matches the number in its label, so the order must be kept.
std::vector<ArtItem> BuildPrizeList(const std::string& art) {
  std::vector<ArtItem> items;
  items.push_back({"Priziklist 0 (health)",
                   FrameStrip(LoadSource(art, "prizes/health.art"), kT, kT, 4, 8), kT, kT});
  items.push_back(
      {"Priziklist 1 (shield)", ShieldSheet(LoadSource(art, "prizes/shield.art")), kT, kT});
  items.push_back({"Priziklist 2 (lottery)",
                   FrameStrip(LoadSource(art, "prizes/lottery.art"), kT, kT, 4, 8), kT, kT});
  return items;
}

// Health and shield come from the same files as in BuildPrizeList, so a change to that art shows
// in both lists.
std::vector<ArtItem> BuildBattleList(const std::string& art) {
  // The battle's own three, then health and shield as the prizes show them.
  std::vector<ArtItem> items;
  const char* const own[][2] = {{"pickups/bomb.art", "BattleList 0 (one more bomb)"},
                                {"pickups/reach.art", "BattleList 1 (one more tile of reach)"},
                                {"pickups/speed.art", "BattleList 2 (more speed)"}};
  for (const auto& p : own) {
    items.push_back({p[1], FrameStrip(LoadSource(art, p[0]), kT, kT, 4, 8), kT, kT});
  }
  items.push_back({"BattleList 3 (health)",
                   FrameStrip(LoadSource(art, "prizes/health.art"), kT, kT, 4, 8), kT, kT});
  items.push_back(
      {"BattleList 4 (shield)", ShieldSheet(LoadSource(art, "prizes/shield.art")), kT, kT});
  return items;
}

// The table ties a source file to the function that draws with it, in the order of the list
// numbers. A file has to supply what its function asks for: '1' to '4' for the whirl, 'H', 'M',
// 'S' and 'K' for the frame, and extras such as 'R' for the prison or the "roof" grid for the
// village.
std::vector<ArtItem> BuildFinishList(const std::string& art) {
  struct Gate {
    const char* file;
    const char* what;
    Image (*draw)(const SourceFile&, int);
  };
  const Gate gates[] = {
      {"gates/village.art", "FinishList 0 (village gate)", VillageGate},
      {"gates/prison.art", "FinishList 1 (prison gate)", PrisonGate},
      {"gates/slaughterhouse.art", "FinishList 2 (slaughterhouse gate)", SlaughterGate},
      {"gates/strange.art", "FinishList 3 (strange place gate)", StrangeGate},
      {"gates/antiworld.art", "FinishList 4 (antiworld gate)", AntiGate},
      {"gates/ordinary.art", "FinishList 5 (ordinary gate)", OrdinaryGate},
  };
  std::vector<ArtItem> items;
  for (const Gate& g : gates) {
    items.push_back({g.what, GateSheet(LoadSource(art, g.file), g.draw), kT, kT});
  }
  return items;
}

}  // namespace gen::art
