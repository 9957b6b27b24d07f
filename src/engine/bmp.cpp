#include "engine/bmp.h"

#include <SDL.h>

#include <vector>

#include "engine/files.h"
#include "engine/le_bytes.h"

namespace vt {

Surface LoadBitmapFile(const std::string& gameName) {
  std::vector<uint8_t> data;
  if (!ReadWholeFile(gameName, data)) {
    throw GameError("Не удалось прочитать файл " + gameName + ".");
  }
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  SDL_Surface* loaded = rw != nullptr ? SDL_LoadBMP_RW(rw, 1) : nullptr;
  if (loaded == nullptr) {
    throw GameError("Файл " + gameName + " не является рисунком BMP.");
  }
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB565, 0);
  SDL_FreeSurface(loaded);
  if (converted == nullptr) {
    throw GameError("Не удалось преобразовать рисунок из файла " + gameName + ".");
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

void SaveBitmapFile(const std::string& gameName, const Surface& picture) {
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
  WriteFileReplacing(gameName, out);
}

}  // namespace vt
