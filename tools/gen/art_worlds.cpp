// WorldList: one 90 x 30 tile sheet per world (floor, brick, wall). The structure of the
// tiles is drawn here; every colour comes from the world's palette in assets/art/worlds.
#include <algorithm>
#include <cmath>
#include <functional>

#include "gen/art_draw.h"
#include "gen/art_parts.h"

namespace gen::art {

namespace {

// Palette access for one world file.

void Border(Image& img, uint32_t c) {
  for (int i = 0; i < kT; ++i) {
    img.Set(i, 0, c);
    img.Set(i, kT - 1, c);
    img.Set(0, i, c);
    img.Set(kT - 1, i, c);
  }
}

// The top face of a block lit from the top-left: light rim above and left, shade right and
// below, inside the face that ends at row `top`.
void LitRim(Image& img, const Colors& c, int top) {
  for (int x = 1; x < kT - 1; ++x) {
    img.Set(x, 1, c('H'));
    img.Set(x, top - 1, c('S'));
  }
  for (int y = 1; y < top; ++y) {
    img.Set(1, y, c('H'));
    img.Set(kT - 2, y, c('S'));
  }
}

// The dark outline round a block, and the edge between its top face and its side.
void OutlineBlock(Image& img, const Colors& c, int top) {
  Border(img, c('K'));
  for (int x = 0; x < kT; ++x) img.Set(x, top, c('K'));
}

// Stamps a detail grid at (x, y).
void Stamp(Image& img, const SourceFile& src, const std::string& grid, int x, int y) {
  DrawGrid(img, src.GetGrid(grid), src.Colors(), x, y);
}

// Courses of bricks filling the tile inside its one-pixel border. Each brick is lit on its
// top and left, shaded on its bottom and right; `crack` draws the damage afterwards.
void BrickTile(Image& img, const Colors& c, int seed, int courseH = 7, int brickL = 14) {
  img.Fill(0, 0, kT, kT, c('k'));
  for (int course = 0; course * courseH + 1 < kT - 1; ++course) {
    int y0 = 1 + course * courseH;
    int y1 = std::min(kT - 2, y0 + courseH - 2);  // last row of brick; one row of mortar below
    int offset = (course % 2) * (brickL / 2);
    for (int bx = -brickL + offset; bx < kT; bx += brickL) {
      int x0 = std::max(1, bx + 1), x1 = std::min(kT - 2, bx + brickL - 1);
      if (x1 - x0 < 1) continue;
      bool second = Noise(bx + 40, course, seed) < 0.45;
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          char ch = second ? 'n' : 'm';
          if (y == y0 || x == x0)
            ch = 'h';
          else if (y == y1 || x == x1)
            ch = 's';
          else if (Noise(x, y, seed + 7) < 0.08)
            ch = second ? 'm' : 'n';
          img.Set(x, y, c(ch));
        }
      }
      // Mortar under a brick lies in its shadow.
      for (int x = x0; x <= x1; ++x) {
        if (y1 + 1 < kT - 1) img.Set(x, y1 + 1, c('j'));
      }
    }
  }
  Border(img, c('K'));
}

// A jagged crack from (x, y), `len` pixels, running down and drifting to one side.
void Crack(Image& img, uint32_t color, int x, int y, int len, int dir, int seed) {
  for (int i = 0; i < len; ++i) {
    img.Set(x, y, color);
    ++y;
    if (Noise(i, x + y, seed) < 0.55) x += dir;
    if (Noise(i, 99, seed) < 0.2) dir = -dir;
  }
}

// A brick corner knocked off: mortar shows through.
void Chip(Image& img, const Colors& c, int x, int y, int dx, int dy) {
  img.Set(x, y, c('j'));
  img.Set(x + dx, y, c('k'));
  img.Set(x, y + dy, c('k'));
}

// Two colours scattered by noise: `other` on about `amount` of the pixels.
void Dither(Image& img, int x0, int y0, int w, int h, uint32_t base, uint32_t other, double amount,
            int seed) {
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      img.Set(x, y, Noise(x, y, seed) < amount ? other : base);
    }
  }
}

// --- Village ---------------------------------------------------------------------------------

Image VillageFloor(const SourceFile& src) {
  Colors c{src};
  Image img(kT, kT);
  for (int y = 0; y < kT; ++y) {
    for (int x = 0; x < kT; ++x) {
      double n = Noise(x, y, 11);
      img.Set(x, y, c(n < 0.05 ? 'c' : n > 0.95 ? 'b' : 'a'));
    }
  }
  const int tufts[][3] = {{3, 4, 0},  {18, 2, 1},  {9, 13, 0},  {23, 11, 0},
                          {4, 22, 1}, {15, 20, 0}, {25, 24, 1}, {12, 26, 0}};
  for (const auto& t : tufts) Stamp(img, src, t[2] ? "tuft_lit" : "tuft_dark", t[0], t[1]);
  Stamp(img, src, "daisy", 7, 9);
  return img;
}

Image VillageBrick(const SourceFile& src) {
  Colors c{src};
  Image img(kT, kT);
  BrickTile(img, c, 3);
  Crack(img, c('x'), 18, 2, 9, 1, 5);
  Crack(img, c('x'), 6, 16, 6, -1, 9);
  Chip(img, c, 27, 22, -1, -1);
  Chip(img, c, 1, 1, 1, 1);
  return img;
}

Image VillageWall(const SourceFile& src) {
  Colors c{src};
  Image img(kT, kT);
  const int top = 22;
  // The post's end grain: rings around the heart, bark round the edge.
  for (int y = 0; y < top; ++y) {
    for (int x = 0; x < kT; ++x) {
      double dx = (x + 0.5 - 15.0), dy = (y + 0.5 - 11.0) * 1.3;
      double d = std::sqrt(dx * dx + dy * dy) + 1.2 * std::sin(std::atan2(dy, dx) * 3.0);
      char ch = (static_cast<int>(d) % 4 == 0) ? 'N' : 'M';
      if (d < 2.0) ch = 'g';
      img.Set(x, y, c(ch));
    }
  }
  // Lit upper and left rim, dark bark on the other sides.
  for (int x = 1; x < kT - 1; ++x) img.Set(x, 2, c('H'));  // a thicker lit rim
  LitRim(img, c, top);
  // Side: vertical planks of bark.
  for (int y = top; y < kT; ++y) {
    for (int x = 0; x < kT; ++x) {
      char ch = (x % 7 == 0) ? 'R' : (y == top ? 'S' : 'T');
      if (y >= kT - 3) ch = 'R';
      img.Set(x, y, c(ch));
    }
  }
  // A split in the grain.
  Crack(img, c('S'), 21, 5, 5, 1, 3);
  OutlineBlock(img, c, top);
  return img;
}

// --- Prison ----------------------------------------------------------------------------------

Image PrisonFloor(const SourceFile& src) {
  Colors c{src};
  Image img(kT, kT);
  for (int y = 0; y < kT; ++y) {
    for (int x = 0; x < kT; ++x) {
      int sx = x % 15, sy = y % 15;
      // Slabs laid in a half bond: the lower row is shifted.
      if (y >= 15) sx = (x + 7) % 15;
      char ch = 'a';
      if (sx == 14 || sy == 14)
        ch = 'd';
      else if (sx == 13 || sy == 13)
        ch = 'c';
      else if (sx == 0 || sy == 0)
        ch = 'b';
      else if (Noise(x, y, 21) < 0.07)
        ch = 'c';
      else if (Noise(x, y, 22) < 0.05)
        ch = 'b';
      img.Set(x, y, c(ch));
    }
  }
  return img;
}

Image PrisonBrick(const SourceFile& src) {
  Colors c{src};
  Image img(kT, kT);
  BrickTile(img, c, 17, 10, 15);
  Stamp(img, src, "crack_a", 5, 3);
  Stamp(img, src, "crack_b", 19, 14);
  Crack(img, c('x'), 9, 21, 6, 1, 4);
  Chip(img, c, 28, 1, -1, 1);
  return img;
}

Image PrisonWall(const SourceFile& src) {
  Colors c{src};
  Image img(kT, kT);
  const int top = 23;
  Dither(img, 0, 0, kT, top, c('M'), c('S'), 0.1, 31);
  LitRim(img, c, top);
  // The grate: a dark opening crossed by iron bars.
  const int gx0 = 6, gx1 = 23, gy0 = 5, gy1 = 18;
  for (int y = gy0; y <= gy1; ++y) {
    for (int x = gx0; x <= gx1; ++x) img.Set(x, y, c('V'));
  }
  for (int x = gx0 - 1; x <= gx1 + 1; ++x) {
    img.Set(x, gy0 - 1, c('S'));
    img.Set(x, gy1 + 1, c('H'));
  }
  for (int y = gy0 - 1; y <= gy1 + 1; ++y) {
    img.Set(gx0 - 1, y, c('S'));
    img.Set(gx1 + 1, y, c('H'));
  }
  for (int bar = 0; bar < 4; ++bar) {
    int x = gx0 + 1 + bar * 5;
    for (int y = gy0; y <= gy1; ++y) {
      img.Set(x, y, c('I'));
      img.Set(x + 1, y, c('J'));
      img.Set(x + 2, y, c('L'));
    }
  }
  for (int x = gx0; x <= gx1; ++x) {
    img.Set(x, 10, c('I'));
    img.Set(x, 11, c('J'));
    img.Set(x, 12, c('L'));
  }
  // Side: coursed stone.
  for (int y = top; y < kT; ++y) {
    for (int x = 0; x < kT; ++x) {
      char ch = (x % 10 == 4 || y == kT - 2) ? 'K' : (y == top ? 'S' : 'T');
      img.Set(x, y, c(ch));
    }
  }
  OutlineBlock(img, c, top);
  return img;
}

// --- Slaughterhouse --------------------------------------------------------------------------

Image SlaughterFloor(const SourceFile& src) {
  Colors c{src};
  Image img(kT, kT);
  for (int y = 0; y < kT; ++y) {
    for (int x = 0; x < kT; ++x) {
      int sx = x % 10, sy = y % 10;
      char ch = 'a';
      if (sx == 9 || sy == 9)
        ch = 'd';
      else if (sx == 0 || sy == 0)
        ch = 'b';
      else if (sx == 8 || sy == 8)
        ch = 'c';
      img.Set(x, y, c(ch));
    }
  }
  // A few old stains that scrubbing never lifted.
  FillEllipse(img, 21.0, 6.0, 2.6, 1.6, [&](int x, int y, double, double) {
    return img.Get(x, y) == c('d') || Noise(x, y, 41) < 0.5 ? kClear : c('e');
  });
  return img;
}

Image SlaughterBrick(const SourceFile& src) {
  Colors c{src};
  Image img(kT, kT);
  BrickTile(img, c, 29, 7, 10);
  Crack(img, c('x'), 13, 1, 10, -1, 6);
  Crack(img, c('x'), 22, 15, 8, 1, 8);
  Chip(img, c, 1, 28, 1, -1);
  return img;
}

Image SlaughterWall(const SourceFile& src) {
  Colors c{src};
  Image img(kT, kT);
  const int top = 23;
  for (int y = 0; y < top; ++y) {
    for (int x = 0; x < kT; ++x) {
      // Rust creeps in as blotches from a coarse noise, darker where it runs.
      double n = SmoothNoise(x, y, 5.0, 51) * 0.75 + Noise(x, y, 52) * 0.25;
      img.Set(x, y, c(n > 0.66 ? 'N' : n > 0.6 ? 'O' : 'M'));
    }
  }
  LitRim(img, c, top);
  // A seam across the plate and rivets along it, each leaking a streak of rust.
  for (int x = 2; x < kT - 2; ++x) {
    img.Set(x, 11, c('S'));
    img.Set(x, 12, c('H'));
  }
  const int rivets[][2] = {{4, 4}, {24, 4}, {4, 16}, {24, 16}, {14, 4}, {14, 16}};
  for (const auto& r : rivets) {
    img.Set(r[0], r[1], c('R'));
    img.Set(r[0] + 1, r[1], c('H'));
    img.Set(r[0], r[1] + 1, c('H'));
    img.Set(r[0] + 1, r[1] + 1, c('S'));
    int len = 2 + static_cast<int>(Noise(r[0], r[1], 53) * 4);
    for (int k = 0; k < len; ++k) img.Set(r[0] + 1, r[1] + 2 + k, c(k + 1 < len ? 'O' : 'N'));
  }
  for (int y = top; y < kT; ++y) {
    for (int x = 0; x < kT; ++x) {
      char ch = y == top ? 'S' : 'T';
      if ((x == 5 || x == 24) && y == top + 3) ch = 'O';
      img.Set(x, y, c(ch));
    }
  }
  OutlineBlock(img, c, top);
  return img;
}

// --- Strange place ---------------------------------------------------------------------------

Image StrangeFloor(const SourceFile& src) {
  Colors c{src};
  Image img(kT, kT);
  for (int y = 0; y < kT; ++y) {
    for (int x = 0; x < kT; ++x) {
      // Soft patches from a coarse noise, so the ground seems to breathe.
      double n = Noise(x / 5, y / 5, 61);
      char ch = n < 0.3 ? 'c' : n > 0.75 ? 'b' : 'a';
      if (Noise(x, y, 62) < 0.5 && ch != 'a') ch = 'a';
      img.Set(x, y, c(ch));
    }
  }
  const int motes[][2] = {{5, 7}, {22, 4}, {13, 18}, {26, 23}, {8, 26}};
  for (const auto& m : motes) img.Set(m[0], m[1], c('d'));
  return img;
}

Image StrangeBrick(const SourceFile& src) {
  Colors c{src};
  Image img(kT, kT);
  BrickTile(img, c, 71, 10, 15);
  // Glints on the crystal faces.
  const int glints[][2] = {{4, 3}, {19, 13}, {9, 23}};
  for (const auto& g : glints) {
    img.Set(g[0], g[1], c('w'));
    img.Set(g[0] + 1, g[1], c('h'));
    img.Set(g[0], g[1] + 1, c('h'));
  }
  Crack(img, c('x'), 23, 3, 7, -1, 12);
  Crack(img, c('x'), 5, 15, 6, 1, 14);
  return img;
}

Image StrangeWall(const SourceFile& src) {
  Colors c{src};
  Image img(kT, kT, c('K'));
  const int top = 23;
  // A cut gem seen from above: an octagonal table and four facets around it.
  for (int y = 1; y < top; ++y) {
    for (int x = 1; x < kT - 1; ++x) {
      double dx = x + 0.5 - 15.0, dy = (y + 0.5 - 12.0) * 1.25;
      double ax = std::abs(dx), ay = std::abs(dy);
      if (ax + ay > 19.0) continue;  // cut corners
      char ch;
      if (ax < 6.5 && ay < 6.5 && ax + ay < 9.5)
        ch = 'M';  // the table
      else if (dy < 0 && ay >= ax * 0.7)
        ch = 'H';
      else if (dx < 0 && ax > ay * 0.7)
        ch = 'M';
      else if (dy > 0 && ay >= ax * 0.7)
        ch = 'S';
      else
        ch = 'N';
      img.Set(x, y, c(ch));
    }
  }
  img.Set(11, 8, c('H'));
  img.Set(12, 8, c('H'));
  img.Set(11, 9, c('H'));
  for (int y = top; y < kT - 1; ++y) {
    for (int x = 1; x < kT - 1; ++x) img.Set(x, y, c(y == top ? 'S' : 'T'));
  }
  Border(img, c('K'));
  return img;
}

// --- Antiworld -------------------------------------------------------------------------------

Image AntiFloor(const SourceFile& src) {
  Colors c{src};
  Image img(kT, kT);
  for (int y = 0; y < kT; ++y) {
    for (int x = 0; x < kT; ++x) {
      char ch = (x == 0 || y == 0) ? 'c' : Noise(x, y, 81) < 0.06 ? 'b' : 'a';
      img.Set(x, y, c(ch));
    }
  }
  return img;
}

Image AntiBrick(const SourceFile& src) {
  Colors c{src};
  Image img(kT, kT);
  BrickTile(img, c, 91);
  Crack(img, c('x'), 8, 2, 9, 1, 15);
  Crack(img, c('x'), 24, 14, 7, -1, 16);
  return img;
}

Image AntiWall(const SourceFile& src) {
  Colors c{src};
  Image img(kT, kT);
  // Upside down: the side shows above the face, and the light comes from the bottom-right.
  const int side = 7;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < kT; ++x) img.Set(x, y, c(y == side - 1 ? 'S' : 'T'));
  }
  for (int y = side; y < kT; ++y) {
    for (int x = 0; x < kT; ++x) img.Set(x, y, c('M'));
  }
  for (int x = 1; x < kT - 1; ++x) {
    img.Set(x, side + 1, c('S'));
    img.Set(x, kT - 2, c('H'));
    img.Set(x, kT - 3, c('H'));
  }
  for (int y = side + 1; y < kT - 1; ++y) {
    img.Set(1, y, c('S'));
    img.Set(kT - 2, y, c('H'));
  }
  // A slit in the face, glowing: light comes out of this block instead of falling on it.
  for (int y = 13; y <= 24; ++y) {
    for (int x = 13; x <= 16; ++x) {
      bool edge = x == 13 || x == 16 || y == 13 || y == 24;
      img.Set(x, y, c(edge ? 'K' : (y == 14 || y == 23) ? 'G' : 'g'));
    }
  }
  for (int y = 15; y <= 22; ++y) {
    img.Set(12, y, c('G'));
    img.Set(17, y, c('G'));
  }
  Border(img, c('K'));
  for (int x = 0; x < kT; ++x) img.Set(x, side, c('K'));
  return img;
}

struct World {
  const char* file;
  const char* name;
  Image (*floor)(const SourceFile&);
  Image (*brick)(const SourceFile&);
  Image (*wall)(const SourceFile&);
};

}  // namespace

std::vector<ArtItem> BuildWorldList(const std::string& art) {
  const World worlds[] = {
      {"worlds/village.art", "village", VillageFloor, VillageBrick, VillageWall},
      {"worlds/prison.art", "prison", PrisonFloor, PrisonBrick, PrisonWall},
      {"worlds/slaughterhouse.art", "slaughterhouse", SlaughterFloor, SlaughterBrick,
       SlaughterWall},
      {"worlds/strange.art", "strange place", StrangeFloor, StrangeBrick, StrangeWall},
      {"worlds/antiworld.art", "antiworld", AntiFloor, AntiBrick, AntiWall},
  };
  std::vector<ArtItem> items;
  int n = 0;
  for (const World& w : worlds) {
    SourceFile src = LoadSource(art, w.file);
    Image sheet = Strip({w.floor(src), w.brick(src), w.wall(src)});
    items.push_back({"WorldList " + std::to_string(n++) + " (" + w.name + ")", sheet, 30, 30});
  }
  return items;
}

}  // namespace gen::art
