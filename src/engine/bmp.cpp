#include "engine/bmp.h"

#include <SDL.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/le_bytes.h"
#include "engine/text_catalogue.h"

namespace vt {

namespace {

// No picture the game uses is larger on a side; image lists have the same limit.
constexpr int64_t kMaxBitmapSide = 4096;

// Checks what the headers declare against what the game can use and what the file holds,
// before the decoder sees it: the decoder allocates whatever the header asks for (tens of
// gigabytes for a 2 KB file) before it finds the data missing. Returns "" or the reason.
std::string CheckBitmapHeaders(const std::vector<uint8_t>& d) {
  const uint64_t size = d.size();
  if (size < 18 || d[0] != 'B' || d[1] != 'M') return Tr("нет заголовка рисунка BMP");
  const uint64_t offBits = GetU32(&d[10]);
  const uint64_t infoSize = GetU32(&d[14]);
  if (infoSize != 12 && infoSize < 40) return Tr("неизвестный вид заголовка");
  if (14 + infoSize > size) return Tr("заголовок длиннее самого файла");
  int64_t width = 0, height = 0;
  uint32_t bits = 0, compression = 0;
  uint64_t colors = 0, entryBytes = 4;
  if (infoSize == 12) {  // the oldest header: 16-bit sizes, 3-byte palette entries
    width = GetU16(&d[18]);
    height = GetU16(&d[20]);
    bits = GetU16(&d[24]);
    entryBytes = 3;
  } else {
    width = GetInt32(&d[18]);
    height = GetInt32(&d[22]);  // negative: rows stored top-down
    bits = GetU16(&d[28]);
    compression = GetU32(&d[30]);
    colors = GetU32(&d[46]);
  }
  const int64_t rows = height < 0 ? -height : height;
  if (width < 1 || rows < 1 || width > kMaxBitmapSide || rows > kMaxBitmapSide) {
    return Tr("размер рисунка ") + std::to_string(width) + " x " + std::to_string(height) +
           Tr(" вне допустимого (от 1 до ") + std::to_string(kMaxBitmapSide) + Tr(" на сторону)");
  }
  if (bits < 1 || bits > 32) return Tr("неизвестная глубина цвета ") + std::to_string(bits);
  // A palette holds at most one colour per pixel value (and none of more than 256 colours).
  const uint64_t formatColors = bits <= 8 ? (1ull << bits) : 256;
  if (colors > formatColors) {
    return Tr("палитра из ") + std::to_string(colors) + Tr(" цветов больше, чем допускает формат");
  }
  uint64_t paletteBytes = 0;
  if (bits <= 8) paletteBytes = (colors == 0 ? formatColors : colors) * entryBytes;
  if (14 + infoSize + paletteBytes > size) return Tr("палитра длиннее самого файла");
  const uint64_t pixelsAt = offBits;  // the decoder seeks there, whatever comes before
  const bool packed = compression == 1 || compression == 2;  // run-length rows
  const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  const uint64_t lastRow = (static_cast<uint64_t>(width) * bits + 7) / 8;
  const uint64_t pixelBytes = packed ? 1 : rowBytes * static_cast<uint64_t>(rows - 1) + lastRow;
  if (pixelsAt > size || pixelBytes > size - pixelsAt) {
    return Tr("в файле меньше точек, чем сказано в заголовке");
  }
  return "";
}

}  // namespace

Outcome<Surface> LoadBitmapFile(const std::string& gameName) {
  Outcome<std::vector<uint8_t>> read = ReadWholeFile(gameName);
  if (!read) return read.Failure();
  const std::vector<uint8_t>& data = *read;
  // A hostile picture is refused before anything is made of it, like any broken one.
  const std::string bad = CheckBitmapHeaders(data);
  if (!bad.empty()) {
    return Fail(Tr("Файл ") + gameName + Tr(" не является рисунком BMP: ") + bad + ".",
                gameName + ": not a BMP picture (headers)");
  }
  // The size fits: ReadWholeFile never returns more than kMaxReadFileBytes.
  static_assert(kMaxReadFileBytes <= INT_MAX);
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  SDL_Surface* loaded = rw != nullptr ? SDL_LoadBMP_RW(rw, 1) : nullptr;
  if (loaded == nullptr) {
    return Fail(Tr("Файл ") + gameName + Tr(" не является рисунком BMP."),
                gameName + ": not a BMP picture: " + SDL_GetError());
  }
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB565, 0);
  SDL_FreeSurface(loaded);
  if (converted == nullptr) {
    return Fail(Tr("Не удалось преобразовать рисунок из файла ") + gameName + ".",
                gameName + ": cannot convert the picture: " + SDL_GetError());
  }
  Surface picture(converted->w, converted->h);
  SDL_LockSurface(converted);
  for (int y = 0; y < converted->h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(converted->pixels) +
                         static_cast<size_t>(y) * static_cast<size_t>(converted->pitch);
    SDL_memcpy(picture.Row(y), row, static_cast<size_t>(converted->w) * sizeof(Pixel16));
  }
  SDL_UnlockSurface(converted);
  SDL_FreeSurface(converted);
  return picture;
}

Outcome<> SaveBitmapFile(const std::string& gameName, const Surface& picture) {
  const uint32_t w = static_cast<uint32_t>(picture.Width());
  const uint32_t h = static_cast<uint32_t>(picture.Height());
  const uint32_t stride = (w * 3 + 3) & ~3u;  // rows padded to four bytes
  const uint32_t headers = 14 + 40;
  std::vector<uint8_t> out;
  out.reserve(headers + stride * h);
  // File header.
  out.push_back('B');
  out.push_back('M');
  Put32(out, headers + stride * h);
  Put32(out, 0);
  Put32(out, headers);
  // Info header: 24 bits, uncompressed, bottom-up, 96 dpi.
  Put32(out, 40);
  Put32(out, w);
  Put32(out, h);
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, stride * h);
  Put32(out, 3780);
  Put32(out, 3780);
  Put32(out, 0);
  Put32(out, 0);
  for (uint32_t y = h; y-- > 0;) {
    const Pixel16* row = picture.Row(static_cast<int>(y));
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t c = FromRgb565(row[x]);
      out.push_back(BlueOf(c));
      out.push_back(GreenOf(c));
      out.push_back(RedOf(c));
    }
    for (uint32_t pad = w * 3; pad < stride; ++pad) out.push_back(0);
  }
  return WriteFileReplacing(gameName, out);
}

}  // namespace vt
