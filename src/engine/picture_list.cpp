/*
 * Turns image lists into .dxg bytes and back, and copies their patterns onto a Surface. Loading
 * takes the file's bytes through DecodePictureList, which checks sizes before it allocates
 * pictures, and then into items_. Saving writes the same layout through EncodePictureList, so the
 * two must change together. Both draw methods first ask FindPattern for a pattern that lies wholly
 * inside its picture, then clip the target rectangle with ClipRect. The pixel loops after that
 * have no bounds checks of their own and rely on those two results.
 */
#include "engine/picture_list.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/bmp.h"
#include "engine/files.h"
#include "engine/le_bytes.h"
#include "engine/pixel_rows.h"
#include "engine/text_catalogue.h"

namespace vt {

namespace {

constexpr char kMagic[4] = {'V', 'D', 'X', 'G'};
constexpr uint16_t kVersion = 1;
constexpr int kMaxSide = 4096;
constexpr size_t kHeaderSize = 8;
// Four 16-bit sizes, one flag byte and a 32-bit colour: 8 + 1 + 4 = 13. The pixels follow, three
// bytes each.
constexpr size_t kItemHeaderSize = 13;

// The file's faults, said in its name.
Failure NotAPictureList(const std::string& what, const std::string& words,
                        const std::string& reason) {
  // `words` arrives already translated, while the Russian fragments here are catalogue keys of
  // their own, spaces included.
  return Fail(Tr("Файл ") + what + Tr(" не является списком картинок: ") + words + ".",
              what + ": not an image list: " + reason);
}
Failure ShortList(const std::string& what) {
  return NotAPictureList(what, Tr("он короче, чем сказано в нём самом"), "shorter than it says");
}

// The drawable part of a pattern after clipping to the target.
struct Clip {
  int dx0, dy0, dx1, dy1;  // target rectangle [dx0, dx1) x [dy0, dy1)
  bool Empty() const { return dx0 >= dx1 || dy0 >= dy1; }
};

// The far edges are summed in 64 bits, since x + w may pass the int range. On a target 640 wide, x
// = -10 and w = 32 give dx0 = 0 and dx1 = 22; x = 700 gives dx0 = 700 and dx1 = 640, which Empty()
// catches.
Clip ClipRect(const Surface& target, int x, int y, int w, int h) {
  Clip c;
  c.dx0 = std::max(0, x);
  c.dy0 = std::max(0, y);
  c.dx1 = static_cast<int>(std::min<int64_t>(target.Width(), static_cast<int64_t>(x) + w));
  c.dy1 = static_cast<int>(std::min<int64_t>(target.Height(), static_cast<int64_t>(y) + h));
  return c;
}

// The pattern's top-left in the picture, or false when the item or pattern does not exist.
bool FindPattern(const std::vector<PictureItem>& items, int n, int p, const PictureItem*& item,
                 int& ox, int& oy) {
  if (n < 0 || n >= static_cast<int>(items.size())) return false;
  item = &items[static_cast<size_t>(n)];
  // The count is 0 for an empty picture or a pattern larger than it, so such items stop here. On
  // false, ox and oy keep the caller's values.
  if (p < 0 || p >= item->PatternCount()) return false;
  item->PatternOrigin(p, ox, oy);
  return true;
}

}  // namespace

int PictureItem::PatternCount() const {
  int pw = PatternW(), ph = PatternH();
  if (pw <= 0 || ph <= 0) return 0;
  // Partial cells at the right and bottom are dropped: a 100 x 64 picture with 32 x 32 patterns
  // has 3 * 2 = 6.
  return (Picture.Width() / pw) * (Picture.Height() / ph);
}

void PictureItem::PatternOrigin(int p, int& x, int& y) const {
  int pw = PatternW(), ph = PatternH();
  int columns = pw > 0 ? Picture.Width() / pw : 0;
  if (columns <= 0) {
    x = y = 0;
    return;
  }
  // With 3 columns of 32 x 32 patterns, pattern 4 lands at x = (4 % 3) * 32 = 32, y = (4 / 3) * 32
  // = 32.
  x = (p % columns) * pw;
  y = (p / columns) * ph;
}

std::vector<uint8_t> EncodePictureList(const std::vector<PictureItem>& items) {
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  LeWriter w(out);
  w.U16(kVersion);
  w.U16(static_cast<uint32_t>(items.size()));
  for (const PictureItem& item : items) {
    const Surface& pic = item.Picture;
    w.U16(static_cast<uint32_t>(pic.Width()));
    w.U16(static_cast<uint32_t>(pic.Height()));
    // A negative pattern size means the same as 0 to PatternW and PatternH, so writing 0 keeps the
    // meaning.
    w.U16(static_cast<uint32_t>(std::max(0, item.PatternWidth)));
    w.U16(static_cast<uint32_t>(std::max(0, item.PatternHeight)));
    w.U8(item.Transparent ? 1 : 0);
    // The top byte must be zero, because DecodePictureList rejects a colour above 0x00FFFFFF.
    w.U32(item.TransparentColor & 0x00FFFFFF);
    out.reserve(out.size() + static_cast<size_t>(pic.Width()) * pic.Height() * 3);
    for (int y = 0; y < pic.Height(); ++y) {
      const Pixel16* row = pic.Row(y);
      for (int x = 0; x < pic.Width(); ++x) {
        uint32_t c = FromRgb565(row[x]);
        out.push_back(RedOf(c));
        out.push_back(GreenOf(c));
        out.push_back(BlueOf(c));
      }
    }
  }
  return out;
}

Outcome<std::vector<PictureItem>> DecodePictureList(const std::vector<uint8_t>& data,
                                                    const std::string& what) {
  LeReader in(data);
  if (in.Left() < kHeaderSize) return ShortList(what);
  if (std::memcmp(in.Take(4), kMagic, 4) != 0) {
    return NotAPictureList(what, Tr("неверная подпись в начале"), "wrong signature");
  }
  if (in.U16() != kVersion) {
    return NotAPictureList(what, Tr("неизвестная версия формата"), "unknown format version");
  }
  const int count = in.U16();
  // Checked before the vector is sized, so a false count in a tiny file cannot cause a large
  // allocation: 65535 items need at least 851955 bytes.
  if (in.Left() < static_cast<size_t>(count) * kItemHeaderSize) return ShortList(what);
  std::vector<PictureItem> items(static_cast<size_t>(count));
  for (PictureItem& item : items) {
    // The earlier test covered headers alone; the pixels of preceding items may have used up those
    // bytes.
    if (in.Left() < kItemHeaderSize) return ShortList(what);
    const int w = in.U16(), h = in.U16();
    const int pw = in.U16(), ph = in.U16();
    const uint8_t keyed = in.U8();
    const uint32_t key = in.U32();
    if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide) {
      return NotAPictureList(what, Tr("недопустимый размер картинки"), "picture size out of range");
    }
    // Zero passes, as it stands for the picture's own size. A pattern larger than its picture
    // passes too and simply yields no patterns.
    if (pw > kMaxSide || ph > kMaxSide) {
      return NotAPictureList(what, Tr("недопустимый размер кадра"), "pattern size out of range");
    }
    if (keyed > 1 || key > 0x00FFFFFF) {
      return NotAPictureList(what, Tr("неверное описание прозрачности"), "bad transparency");
    }
    const uint8_t* px = in.Take(static_cast<size_t>(w) * h * 3);
    if (px == nullptr) return ShortList(what);
    // Resized after the pixels are known to be present, so a short file fails before up to 4096 x
    // 4096 pixels are allocated.
    item.Picture.Resize(w, h);
    item.PatternWidth = pw;
    item.PatternHeight = ph;
    item.Transparent = keyed == 1;
    item.TransparentColor = key;
    for (int y = 0; y < h; ++y) {
      Pixel16* row = item.Picture.Row(y);
      for (int x = 0; x < w; ++x, px += 3) row[x] = ToRgb565(MakeColorRef(px[0], px[1], px[2]));
    }
  }
  return items;
}

Outcome<> PictureList::LoadFromFile(const std::string& gameName) {
  Outcome<std::vector<uint8_t>> read = ReadWholeFile(gameName);
  if (!read) return read.Failure();
  Outcome<std::vector<PictureItem>> items = DecodePictureList(*read, gameName);
  if (!items) return items.Failure();
  // Assigned last, so a failed read or decode leaves the old items in place. On success,
  // references obtained from Item() before the call are no longer valid.
  items_ = std::move(*items);
  return {};
}

Outcome<> PictureList::SaveToFile(const std::string& path) const {
  std::vector<uint8_t> data = EncodePictureList(items_);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // Closing flushes the buffer, so the test below also catches errors that appear at the final
  // write. A failed open is caught there as well.
  out.close();
  if (!out) return Fail(Tr("Не удалось записать файл ") + path + ".", "cannot write " + path);
  return {};
}

void PictureList::Draw(Surface& target, int x, int y, int n, int p) const {
  const PictureItem* item = nullptr;
  int ox = 0, oy = 0;
  if (!FindPattern(items_, n, p, item, ox, oy)) return;
  Clip c = ClipRect(target, x, y, item->PatternW(), item->PatternH());
  if (c.Empty()) return;
  const int width = c.dx1 - c.dx0;
  // Skips the source columns clipped off on the left: x = -10 gives dx0 = 0 and starts 10 pixels
  // into the pattern.
  const int sx0 = ox + (c.dx0 - x);
  // The key is compared in 16 bits, so different 24-bit colours that reduce to the same RGB565
  // value are all transparent.
  const Pixel16 key = ToRgb565(item->TransparentColor);
  for (int dy = c.dy0; dy < c.dy1; ++dy) {
    const Pixel16* src = item->Picture.Row(oy + (dy - y)) + sx0;
    Pixel16* dst = target.Row(dy) + c.dx0;
    if (item->Transparent) {
      rows::KeyedCopy(dst, src, width, key);
    } else {
      std::memcpy(dst, src, static_cast<size_t>(width) * sizeof(Pixel16));
    }
  }
}

void PictureList::StretchDraw(Surface& target, int x, int y, int w, int h, int n, int p,
                              int alpha) const {
  if (alpha <= 0 || w <= 0 || h <= 0) return;
  const PictureItem* item = nullptr;
  int ox = 0, oy = 0;
  if (!FindPattern(items_, n, p, item, ox, oy)) return;
  const int pw = item->PatternW(), ph = item->PatternH();
  if (alpha >= 255 && w == pw && h == ph) {
    Draw(target, x, y, n, p);
    return;
  }
  Clip c = ClipRect(target, x, y, w, h);
  if (c.Empty()) return;
  const bool keyed = item->Transparent;
  const Pixel16 key = ToRgb565(item->TransparentColor);
  const uint32_t a = static_cast<uint32_t>(std::min(alpha, 255));
  const int width = c.dx1 - c.dx0;
  if (w == pw && h == ph) {  // same size, only blended
    for (int dy = c.dy0; dy < c.dy1; ++dy) {
      rows::BlendRow(target.Row(dy) + c.dx0, item->Picture.Row(oy + (dy - y)) + ox + (c.dx0 - x),
                     width, a, keyed, key);
    }
    return;
  }
  // Nearest source column of target column i is (i * pw) / w, stepped without division;
  // each row is gathered in pieces and then laid down like an unscaled one.
  const int64_t start = static_cast<int64_t>(c.dx0 - x) * pw;
  // Keeps q * w + r equal to i * pw, with r below w. As rStep is also below w, one subtraction per
  // step is enough. For pw = 32 and w = 48, qStep is 0 and rStep is 32, so the source columns run
  // 0, 0, 1, 2, 2, 3.
  const int q0 = static_cast<int>(start / w), r0 = static_cast<int>(start % w);
  const int qStep = pw / w, rStep = pw % w;
  Pixel16 gathered[256];
  for (int dy = c.dy0; dy < c.dy1; ++dy) {
    const int sy = oy + static_cast<int>(static_cast<int64_t>(dy - y) * ph / h);
    const Pixel16* src = item->Picture.Row(sy) + ox;
    Pixel16* dst = target.Row(dy) + c.dx0;
    int q = q0, r = r0;
    for (int done = 0; done < width;) {
      // This n is the length of the piece and hides the item number. q and r carry on from one
      // piece to the next.
      const int n = std::min(width - done, 256);
      for (int i = 0; i < n; ++i) {
        gathered[i] = src[q];
        q += qStep;
        r += rStep;
        if (r >= w) {
          r -= w;
          ++q;
        }
      }
      if (a < 255) {
        rows::BlendRow(dst + done, gathered, n, a, keyed, key);
      } else if (keyed) {
        rows::KeyedCopy(dst + done, gathered, n, key);
      } else {
        std::memcpy(dst + done, gathered, static_cast<size_t>(n) * sizeof(Pixel16));
      }
      done += n;
    }
  }
}

Outcome<> PictureList::ReplacePicture(int n, const std::string& gameName) {
  Outcome<Surface> picture = LoadBitmapFile(gameName);
  if (!picture) return picture.Failure();
  // The pattern count follows the new picture's size. An n out of range changes nothing and still
  // succeeds, provided the file was read.
  if (HasItem(n)) items_[static_cast<size_t>(n)].Picture = std::move(*picture);
  return {};
}

}  // namespace vt
