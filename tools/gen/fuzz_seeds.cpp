// Seed corpora for the fuzz targets in fuzz/: small, well-formed versions of the game's own
// files, made from a freshly generated data directory. Each target's input layout (a leading
// choice byte where it has one) is described in fuzz/README.md.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/settings.h"
#include "engine/le_bytes.h"
#include "engine/pad_codes.h"
#include "engine/picture_list.h"
#include "gen/gen_files.h"
#include "gen/generators.h"
#include "state/dimensions.h"

namespace gen {

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Prefixed(uint8_t choice, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out(bytes.size() + 1);
  out[0] = choice;
  std::copy(bytes.begin(), bytes.end(), out.begin() + 1);
  return out;
}

// ---- Image lists: every item kept with its patterns, each pattern sampled down ------------

constexpr int kShrink = 8;

vt::PictureItem Miniature(const vt::PictureItem& item) {
  const int pw = item.PatternW(), ph = item.PatternH();
  const int columns = std::max(1, item.Picture.Width() / pw);
  const int rows = std::max(1, item.Picture.Height() / ph);
  const int mw = std::max(1, pw / kShrink), mh = std::max(1, ph / kShrink);
  vt::PictureItem mini = item;
  mini.Picture.Resize(columns * mw, rows * mh);
  mini.PatternWidth = item.PatternWidth > 0 ? mw : 0;
  mini.PatternHeight = item.PatternHeight > 0 ? mh : 0;
  for (int y = 0; y < rows * mh; ++y) {
    for (int x = 0; x < columns * mw; ++x) {
      const int sx = std::min(item.Picture.Width() - 1, (x / mw) * pw + (x % mw) * pw / mw);
      const int sy = std::min(item.Picture.Height() - 1, (y / mh) * ph + (y % mh) * ph / mh);
      mini.Picture.Set(x, y, item.Picture.Get(sx, sy));
    }
  }
  return mini;
}

std::vector<vt::PictureItem> ReadList(const fs::path& file) {
  vt::Outcome<std::vector<vt::PictureItem>> items =
      vt::DecodePictureList(ReadFile(file), file.string());
  if (!items) throw std::runtime_error(items.Failure().reason);  // the generator stops
  return std::move(*items);
}

// ---- Bitmaps in the encodings a picture file may come in ----------------------------------

struct BmpStyle {
  const char* name;
  int bits;  // 1, 4, 8, 16, 24 or 32
  bool rle = false;
  bool topDown = false;
  bool os2 = false;  // the oldest, 12-byte header
};

// A palette index for a colour: the colours themselves when few enough, otherwise a fixed
// cube (3-3-2 bits for 256 entries, one bit a channel for 16, black and white for 2).
class Palette {
 public:
  Palette(const vt::Surface& pic, int bits) : bits_(bits) {
    const size_t room = size_t{1} << bits;
    for (vt::Pixel16 p : pic.Pixels()) {
      if (index_.count(p) == 0 && index_.size() < room + 1) {
        index_.emplace(p, static_cast<uint8_t>(index_.size()));
      }
    }
    exact_ = index_.size() <= room;
    if (exact_) {
      colors_.resize(index_.size());
      for (const auto& [p, i] : index_) colors_[i] = vt::FromRgb565(p);
    } else {
      for (size_t i = 0; i < room; ++i) colors_.push_back(CubeColor(static_cast<uint32_t>(i)));
    }
  }
  const std::vector<uint32_t>& Colors() const { return colors_; }
  uint8_t Index(vt::Pixel16 p) const {
    if (exact_) return index_.at(p);
    const uint32_t c = vt::FromRgb565(p);
    const uint8_t r = vt::RedOf(c), g = vt::GreenOf(c), b = vt::BlueOf(c);
    if (bits_ == 8) return static_cast<uint8_t>((r >> 5) << 5 | (g >> 5) << 2 | b >> 6);
    if (bits_ == 4) return static_cast<uint8_t>((r >> 7) << 2 | (g >> 7) << 1 | b >> 7);
    return (r + g + b) / 3 >= 128 ? 1 : 0;
  }

 private:
  uint32_t CubeColor(uint32_t i) const {
    if (bits_ == 8) {
      return vt::MakeColorRef(static_cast<uint8_t>((i >> 5) * 255 / 7),
                              static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7),
                              static_cast<uint8_t>((i & 3) * 255 / 3));
    }
    if (bits_ == 4) {
      return vt::MakeColorRef(i & 4 ? 255 : 0, i & 2 ? 255 : 0, i & 1 ? 255 : 0);
    }
    return i != 0 ? vt::kWhite : vt::kBlack;
  }

  int bits_;
  bool exact_ = false;
  std::map<vt::Pixel16, uint8_t> index_;
  std::vector<uint32_t> colors_;
};

// One row's bytes (unpadded) in the given depth.
std::vector<uint8_t> RowBytes(const vt::Surface& pic, int y, int bits, const Palette* pal) {
  std::vector<uint8_t> row;
  const vt::Pixel16* src = pic.Row(y);
  const int w = pic.Width();
  if (bits <= 8) {
    row.assign(static_cast<size_t>((w * bits + 7) / 8), 0);
    for (int x = 0; x < w; ++x) {
      const int bit = x * bits;
      row[static_cast<size_t>(bit / 8)] |=
          static_cast<uint8_t>(pal->Index(src[x]) << (8 - bits - bit % 8));
    }
    return row;
  }
  for (int x = 0; x < w; ++x) {
    const uint32_t c = vt::FromRgb565(src[x]);
    if (bits == 16) {
      vt::Put16(row, src[x]);  // 5-6-5 through the bit-field masks
    } else {
      row.push_back(vt::BlueOf(c));
      row.push_back(vt::GreenOf(c));
      row.push_back(vt::RedOf(c));
      if (bits == 32) row.push_back(0);
    }
  }
  return row;
}

// Run-length rows of 8-bit indices: runs of up to 255, an end-of-line after each row, an
// end-of-picture at the end.
std::vector<uint8_t> Rle8(const std::vector<std::vector<uint8_t>>& rows) {
  std::vector<uint8_t> out;
  for (const std::vector<uint8_t>& row : rows) {
    for (size_t x = 0; x < row.size();) {
      size_t run = 1;
      while (x + run < row.size() && run < 255 && row[x + run] == row[x]) ++run;
      out.push_back(static_cast<uint8_t>(run));
      out.push_back(row[x]);
      x += run;
    }
    out.push_back(0);
    out.push_back(0);
  }
  out.push_back(0);
  out.push_back(1);
  return out;
}

std::vector<uint8_t> EncodeBmp(const vt::Surface& pic, const BmpStyle& style) {
  const int bits = style.bits;
  const bool palette = bits <= 8;
  const Palette pal(pic, palette ? bits : 8);
  const uint32_t entryBytes = style.os2 ? 3 : 4;
  std::vector<uint32_t> table = palette ? pal.Colors() : std::vector<uint32_t>{};
  if (style.os2) table.resize(size_t{1} << bits, vt::kBlack);  // this header has no count
  const uint32_t colors = static_cast<uint32_t>(table.size());
  const uint32_t infoSize = style.os2 ? 12 : 40;
  const uint32_t masksBytes = bits == 16 ? 12 : 0;
  const uint32_t pixelsAt = 14 + infoSize + masksBytes + colors * entryBytes;

  // Rows in file order: bottom-up unless top-down was asked for.
  std::vector<std::vector<uint8_t>> rows;
  for (int i = 0; i < pic.Height(); ++i) {
    const int y = style.topDown ? i : pic.Height() - 1 - i;
    rows.push_back(RowBytes(pic, y, bits, palette ? &pal : nullptr));
  }
  std::vector<uint8_t> pixels;
  if (style.rle) {
    pixels = Rle8(rows);
  } else {
    for (std::vector<uint8_t>& row : rows) {
      row.resize((row.size() + 3) / 4 * 4, 0);
      pixels.insert(pixels.end(), row.begin(), row.end());
    }
  }

  std::vector<uint8_t> out{'B', 'M'};
  vt::Put32(out, pixelsAt + static_cast<uint32_t>(pixels.size()));
  vt::Put32(out, 0);
  vt::Put32(out, pixelsAt);
  vt::Put32(out, infoSize);
  const int32_t height = style.topDown ? -pic.Height() : pic.Height();
  if (style.os2) {
    vt::Put16(out, static_cast<uint32_t>(pic.Width()));
    vt::Put16(out, static_cast<uint32_t>(height));
    vt::Put16(out, 1);
    vt::Put16(out, static_cast<uint32_t>(bits));
  } else {
    vt::Put32(out, static_cast<uint32_t>(pic.Width()));
    vt::Put32(out, static_cast<uint32_t>(height));
    vt::Put16(out, 1);
    vt::Put16(out, static_cast<uint32_t>(bits));
    vt::Put32(out, style.rle ? 1 : bits == 16 ? 3 : 0);  // RLE8, bit fields or plain
    vt::Put32(out, static_cast<uint32_t>(pixels.size()));
    vt::Put32(out, 3780);
    vt::Put32(out, 3780);
    vt::Put32(out, colors);
    vt::Put32(out, 0);
  }
  if (bits == 16) {
    vt::Put32(out, 0xF800);
    vt::Put32(out, 0x07E0);
    vt::Put32(out, 0x001F);
  }
  for (uint32_t c : table) {
    out.push_back(vt::BlueOf(c));
    out.push_back(vt::GreenOf(c));
    out.push_back(vt::RedOf(c));
    if (!style.os2) out.push_back(0);
  }
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

}  // namespace

void GenerateFuzzSeeds(const std::string& data, const std::string& out) {
  const fs::path in(data), seeds(out);

  // Image lists: choice 0..5 puts the list in one list file's place, 6 in all six.
  const char* const kLists[] = {"imagelist.dxg", "worlds.dxg",  "players.dxg",
                                "enemy.dxg",     "priziks.dxg", "finish.dxg"};
  for (uint8_t choice = 0; choice < 6; ++choice) {
    std::vector<vt::PictureItem> items = ReadList(in / kLists[choice]);
    for (vt::PictureItem& item : items) item = Miniature(item);
    WriteGeneratedFile(seeds / "image_list" / (std::to_string(choice) + "-" + kLists[choice]),
                       Prefixed(choice, vt::EncodePictureList(items)));
    if (choice == 0) {
      WriteGeneratedFile(seeds / "image_list" / "6-every-list.dxg",
                         Prefixed(6, vt::EncodePictureList(items)));
    }
  }

  // Pictures: choice 0 is the first world picture (over the world tiles), 1..4 the menu's
  // replacement pictures (pointer, logo, button, lit button).
  const std::vector<vt::PictureItem> images = ReadList(in / "imagelist.dxg");
  const std::vector<vt::PictureItem> worlds = ReadList(in / "worlds.dxg");
  const BmpStyle kEveryStyle[] = {{"24", 24},
                                  {"32", 32},
                                  {"16-565", 16},
                                  {"8", 8},
                                  {"4", 4},
                                  {"1", 1},
                                  {"8-rle", 8, true},
                                  {"24-top-down", 24, false, true},
                                  {"8-os2", 8, false, false, true}};
  for (const BmpStyle& style : kEveryStyle) {
    WriteGeneratedFile(seeds / "bitmap" / (std::string("0-world-") + style.name + ".bmp"),
                       Prefixed(0, EncodeBmp(worlds.at(0).Picture, style)));
  }
  const struct {
    int item;
    const char* name;
  } kReplacements[] = {{0, "pointer"}, {3, "logo"}, {1, "button"}, {4, "lit-button"}};
  for (uint8_t choice = 1; choice <= 4; ++choice) {
    const auto& r = kReplacements[choice - 1];
    for (const BmpStyle& style : {BmpStyle{"8", 8}, BmpStyle{"8-rle", 8, true}}) {
      WriteGeneratedFile(
          seeds / "bitmap" / (std::to_string(choice) + "-" + r.name + "-" + style.name + ".bmp"),
          Prefixed(choice, EncodeBmp(images.at(static_cast<size_t>(r.item)).Picture, style)));
    }
  }

  // Character records: bit 0 chooses players.dat or enemy.dat, the rest the game mode.
  const char* const kModes[] = {"campaign", "random", "arcade"};
  for (uint8_t mode = 0; mode < 3; ++mode) {
    for (uint8_t file = 0; file < 2; ++file) {
      const char* name = file == 0 ? "players.dat" : "enemy.dat";
      WriteGeneratedFile(seeds / "characters" / (std::string(kModes[mode]) + "-" + name),
                         Prefixed(static_cast<uint8_t>(mode << 1 | file), ReadFile(in / name)));
    }
  }

  // Levels, keys, stories and music: the files as they are.
  for (const fs::directory_entry& level : fs::directory_iterator(in / "Levels")) {
    WriteGeneratedFile(seeds / "level" / level.path().filename(), ReadFile(level.path()));
  }
  WriteGeneratedFile(seeds / "keys" / "keys.dat", ReadFile(in / "keys.dat"));
  std::vector<uint8_t> odd;  // codes the keyboard never sends, and none at all
  for (int32_t code : {0, -1, 256, INT32_MIN, INT32_MAX, 255, 1, 27, 123, 65536}) {
    for (int twice = 0; twice < 2; ++twice) vt::Put32(odd, static_cast<uint32_t>(code));
  }
  WriteGeneratedFile(seeds / "keys" / "odd-codes.dat", odd);
  std::vector<uint8_t> pads = ReadFile(in / "keys.dat");  // players 3 and 4 on pads 1 and 2
  for (int p = 2; p < 4; ++p) {
    for (int action = 0; action < vt::kKeyActions; ++action) {
      const int code = vt::pad::Code(p - 2, action < 4 ? vt::pad::Up + action : vt::pad::A);
      vt::PutInt32At(&pads[4 * vt::KeyBindingIndex(p, action)], code);
    }
  }
  WriteGeneratedFile(seeds / "keys" / "pads.dat", pads);
  // Settings: the defaults as the game writes them, and every value changed, with a comment,
  // a later version's setting and spaces about.
  WriteGeneratedFile(seeds / "settings" / "defaults.ini", vt::EncodeSettings(vt::PlayerSettings{}));
  vt::PlayerSettings changed;
  changed.MusicVolume = 30;
  changed.EffectsVolume = 0;
  changed.MusicRepeats = true;
  changed.FullScreen = false;
  changed.MusicOn = false;
  WriteGeneratedFile(seeds / "settings" / "changed.ini",
                     "# Вертушан\r\n  " + vt::EncodeSettings(changed) + "later_setting = 7\n;\n");
  for (const char* story : {"SC1.txt", "SC2.txt"}) {
    WriteGeneratedFile(seeds / "story" / story, ReadFile(in / story));
  }
  for (const char* piece : {"3.mid", "4.mid"}) {
    WriteGeneratedFile(seeds / "music" / piece, ReadFile(in / "MIDI" / piece));
  }
}

}  // namespace gen
