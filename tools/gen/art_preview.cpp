// Previews for the artist: every list as a contact sheet, and a small arena per world with
// heroes, enemies, prizes, bombs, flames and a gate on it, the way play will show them.
#include <algorithm>
#include <filesystem>

#include "gen/art_parts.h"

namespace gen::art {

namespace {

constexpr uint32_t kDark = 0x00141414;
constexpr uint32_t kLight = 0x00D8D8D8;

// Patterns are numbered along the rows: on a sheet 60 pixels wide with 30 x 30 patterns, p = 3 is
// cut from (30, 30). A pattern size of 0 means the whole sheet is one pattern. p is not checked
// here; callers wrap it with PatternCount or pass a known index.
Image Pattern(const ArtItem& item, int p) {
  int pw = item.patternW > 0 ? item.patternW : item.sheet.w;
  int ph = item.patternH > 0 ? item.patternH : item.sheet.h;
  int columns = std::max(1, item.sheet.w / pw);
  return Crop(item.sheet, (p % columns) * pw, (p / columns) * ph, pw, ph);
}

// Only whole patterns count. Scene takes remainders by this number, so a sheet drawn there must
// hold at least one.
int PatternCount(const ArtItem& item) {
  int pw = item.patternW > 0 ? item.patternW : item.sheet.w;
  int ph = item.patternH > 0 ? item.patternH : item.sheet.h;
  return (item.sheet.w / pw) * (item.sheet.h / ph);
}

// Each item on a dark and on a light ground, one item a row.
Image ContactSheet(const std::vector<ArtItem>& items) {
  // The height starts with the gap above the first item, and each item then adds its own height
  // and the gap below it. An empty list still gives a picture of 12 x 4.
  int w = 0, h = 4;
  for (const ArtItem& it : items) {
    w = std::max(w, it.sheet.w);
    h += it.sheet.h + 4;
  }
  // Two columns as wide as the widest sheet, with 4 pixels left of, between and right of them.
  Image out(2 * w + 12, h, 0x00404040);
  int y = 4;
  for (const ArtItem& it : items) {
    out.Fill(4, y, it.sheet.w, it.sheet.h, kDark);
    out.Fill(8 + w, y, it.sheet.w, it.sheet.h, kLight);
    Blit(out, it.sheet, 4, y);
    Blit(out, it.sheet, 8 + w, y);
    y += it.sheet.h + 4;
  }
  return out;
}

// A 13 x 9 arena: W wall, B brick, . floor, digits place things (see Scene).
const char* const kLayout[] = {
    "WWWWWWWWWWWWW",  //
    "W.a.BB.b...BW",  //
    "W.W.WBW.W.W.W",  //
    "W..c.B.d..BBW",  //
    "WBW.W.W.W.WBW",  //
    "W.e..f..g..BW",  //
    "W.W.WiWBW.W.W",  //
    "WBh.iiij.k..W",  //
    "WWWWWWWWWWWWW",  //
};

// Draws the tiles first, then the things on top, so clear pixels can show the floor. `world` must
// be a valid index into l.worlds; `tick` picks the animation pattern.
Image Scene(const BuiltLists& l, int world, int tick) {
  const int cols = 13, rows = 9;
  Image out(cols * 30, rows * 30);
  const ArtItem& tiles = l.worlds[static_cast<size_t>(world)];
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      char ch = kLayout[r][c];
      // Tile sheets run floor, brick, wall, so any cell that is neither W nor B, including one
      // holding a thing, gets floor.
      int p = ch == 'W' ? 2 : ch == 'B' ? 1 : 0;
      Blit(out, Pattern(tiles, p), c * 30, r * 30);
    }
  }
  auto put = [&](const ArtItem& item, int p, char at) {
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        if (kLayout[r][c] == at) Blit(out, Pattern(item, p % PatternCount(item)), c * 30, r * 30);
      }
    }
  };
  auto hero = [&](size_t i, int base, char at) {
    // A list too short for the index draws nothing, so scenes work with unfilled lists. The hero
    // steps through four patterns from `base`: base 15 at tick 3 shows pattern 18.
    if (i < l.players.size()) put(l.players[i], base + tick % 4, at);
  };
  auto enemy = [&](size_t i, char at) {
    if (i < l.enemies.size()) put(l.enemies[i], tick, at);
  };
  hero(0, 0, 'a');
  hero(1, 15, 'c');
  hero(2, 10, 'e');
  hero(3, 5, 'h');
  hero(static_cast<size_t>(4 + world % 2), 15, 'k');
  enemy(static_cast<size_t>(world), 'b');
  enemy(static_cast<size_t>(world + 1), 'd');
  enemy(static_cast<size_t>(world + 2), 'g');
  if (l.images.size() > 8) {
    // The bomb's patterns run backwards from 5 to 0: tick 1 shows 4 and tick 3 shows 2.
    put(l.images[7], 5 - tick % 6, 'f');
    put(l.images[8], tick, 'i');
  }
  if (!l.prizes.empty()) put(l.prizes[static_cast<size_t>(world % 3)], tick, 'j');
  // The gate is picked by world number, and this size check keeps worlds 0 to 5 in range.
  if (l.finish.size() > 5) {
    // The gate stands on the floor cell left of the hero at 'k'.
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        if (kLayout[r][c] == 'k') {
          const ArtItem& g = l.finish[static_cast<size_t>(world)];
          Blit(out, Pattern(g, tick % PatternCount(g)), (c + 1) * 30, r * 30);
        }
      }
    }
  }
  return out;
}

}  // namespace

void WritePreviews(const BuiltLists& l, const std::string& dir) {
  namespace fs = std::filesystem;
  auto file = [&](const std::string& name) { return (fs::path(dir) / name).string(); };
  WriteBmp(file("imagelist.bmp"), ContactSheet(l.images), kDark);
  WriteBmp(file("worlds.bmp"), ContactSheet(l.worlds), kDark);
  WriteBmp(file("players.bmp"), ContactSheet(l.players), kDark);
  WriteBmp(file("enemy.bmp"), ContactSheet(l.enemies), kDark);
  WriteBmp(file("priziks.bmp"), ContactSheet(l.prizes), kDark);
  WriteBmp(file("battle.bmp"), ContactSheet(l.battle), kDark);
  WriteBmp(file("finish.bmp"), ContactSheet(l.finish), kDark);
  if (l.worlds.empty()) return;
  for (size_t w = 0; w < l.worlds.size(); ++w) {
    std::vector<Image> frames;
    // The two frames are taken at ticks 1 and 3.
    for (int t = 0; t < 2; ++t) frames.push_back(Scene(l, static_cast<int>(w), t * 2 + 1));
    WriteBmp(file("scene" + std::to_string(w) + ".bmp"), Strip(frames), kDark);
  }
}

}  // namespace gen::art
