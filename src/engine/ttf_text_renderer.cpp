// Text through SDL2_ttf: DejaVu Sans Condensed and its real bold face at 96 dpi, anti-aliased,
// with every rendered string kept in a small cache, since a frame writes the same lines again.
#include <SDL_ttf.h>

#include <algorithm>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/canvas.h"
#include "engine/pixel_rows.h"

#ifndef VERTUSHAN_FONT_DIR
#define VERTUSHAN_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif
#ifndef VERTUSHAN_FONT_REGULAR
#define VERTUSHAN_FONT_REGULAR "DejaVuSansCondensed.ttf"
#endif
#ifndef VERTUSHAN_FONT_BOLD
#define VERTUSHAN_FONT_BOLD "DejaVuSansCondensed-Bold.ttf"
#endif

namespace vt {

namespace {

constexpr size_t kCacheEntries = 256;
constexpr int kDpi = 96;

// A rendered string as coverage (0..255 per pixel). Blended rendering has one colour all
// over, so the coverage alone serves every colour.
struct RenderedText {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Coverage;
  std::vector<std::pair<int, int>> RowSpan;  // first and one-past-last covered column
};

class TtfTextRenderer : public TextRenderer {
 public:
  TtfTextRenderer(std::string regularFile, std::string boldFile)
      : regularFile_(std::move(regularFile)), boldFile_(std::move(boldFile)) {}

  ~TtfTextRenderer() override {
    for (auto& [size, fonts] : fonts_) {
      if (fonts.first != nullptr) TTF_CloseFont(fonts.first);
      if (fonts.second != nullptr) TTF_CloseFont(fonts.second);
    }
    TTF_Quit();
  }

  // Opens a size of both faces; false when either face cannot be opened.
  bool Open(int sizePt) { return Font(sizePt, false) != nullptr && Font(sizePt, true) != nullptr; }

  int DrawText(Surface& target, int x, int y, const std::string& utf8, uint32_t color, int sizePt,
               bool bold, int64_t background) override {
    // Lines parked below or right of the screen (the scrolling credits hold many) are
    // not worth rendering.
    if (x >= target.Width() || y >= target.Height()) return 0;
    const RenderedText* text = Render(utf8, sizePt, bold);
    if (text == nullptr) return 0;
    if (background >= 0) {
      FillRect(target, x, y, text->Width, text->Height,
               ToRgb565(static_cast<uint32_t>(background)));
    }
    const Pixel16 ink = ToRgb565(color);
    const int x0 = std::max(0, -x), x1 = std::min(text->Width, target.Width() - x);
    const int y0 = std::max(0, -y), y1 = std::min(text->Height, target.Height() - y);
    for (int ty = y0; ty < y1; ++ty) {
      const auto [first, last] = text->RowSpan[static_cast<size_t>(ty)];
      const int from = std::max(x0, first), to = std::min(x1, last);
      if (from >= to) continue;
      const uint8_t* cov = text->Coverage.data() + static_cast<size_t>(ty) * text->Width;
      rows::CoverRow(target.Row(y + ty) + x + from, cov + from, to - from, ink);
    }
    return text->Width;
  }

  int TextWidth(const std::string& utf8, int sizePt, bool bold) override {
    const RenderedText* text = Render(utf8, sizePt, bold);
    return text != nullptr ? text->Width : 0;
  }

 private:
  using Key = std::string;
  struct Entry {
    Key key;
    RenderedText text;
  };

  TTF_Font* Font(int sizePt, bool bold) {
    if (sizePt <= 0) return nullptr;
    auto it = fonts_.find(sizePt);
    if (it == fonts_.end()) {
      TTF_Font* regular = TTF_OpenFontDPI(regularFile_.c_str(), sizePt, kDpi, kDpi);
      TTF_Font* heavy = TTF_OpenFontDPI(boldFile_.c_str(), sizePt, kDpi, kDpi);
      it = fonts_.emplace(sizePt, std::make_pair(regular, heavy)).first;
    }
    return bold ? it->second.second : it->second.first;
  }

  // The font takes C strings, so a NUL (a key label may show code 0) would end the text early;
  // control characters have no glyph anyway. Each shows as an empty box, as a missing glyph does.
  static std::string Printable(const std::string& utf8) {
    std::string out;
    for (char ch : utf8) {
      if (static_cast<unsigned char>(ch) < 0x20) {
        out += "\u25AF";
      } else {
        out.push_back(ch);
      }
    }
    return out;
  }

  static Key MakeKey(const std::string& utf8, int sizePt, bool bold) {
    Key key = utf8;
    key.push_back('\0');
    key += std::to_string(sizePt);
    key.push_back(bold ? 'b' : 'r');
    return key;
  }

  // The cached rendering of a string, rendered now if needed; null for an empty string or
  // a size that cannot be opened.
  const RenderedText* Render(const std::string& utf8, int sizePt, bool bold) {
    if (utf8.empty()) return nullptr;
    Key key = MakeKey(utf8, sizePt, bold);
    auto found = index_.find(key);
    if (found != index_.end()) {
      lru_.splice(lru_.begin(), lru_, found->second);
      return &found->second->text;
    }
    TTF_Font* font = Font(sizePt, bold);
    if (font == nullptr) return nullptr;
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(font, Printable(utf8).c_str(), SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (argb == nullptr) return nullptr;

    RenderedText text;
    text.Width = argb->w;
    text.Height = argb->h;
    text.Coverage.resize(static_cast<size_t>(text.Width) * text.Height);
    text.RowSpan.assign(static_cast<size_t>(text.Height), {0, 0});
    SDL_LockSurface(argb);
    for (int y = 0; y < text.Height; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
      uint8_t* cov = text.Coverage.data() + static_cast<size_t>(y) * text.Width;
      int first = text.Width, last = 0;
      for (int x = 0; x < text.Width; ++x) {
        cov[x] = static_cast<uint8_t>(row[x] >> 24);
        if (cov[x] != 0) {
          first = std::min(first, x);
          last = x + 1;
        }
      }
      text.RowSpan[static_cast<size_t>(y)] = {first, last};
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);

    if (lru_.size() >= kCacheEntries) {
      index_.erase(lru_.back().key);
      lru_.pop_back();
    }
    lru_.push_front(Entry{key, std::move(text)});
    index_.emplace(std::move(key), lru_.begin());
    return &lru_.front().text;
  }

  static void FillRect(Surface& target, int x, int y, int w, int h, Pixel16 value) {
    const int x0 = std::max(0, x), x1 = std::min(target.Width(), x + w);
    const int y0 = std::max(0, y), y1 = std::min(target.Height(), y + h);
    if (x0 >= x1) return;
    for (int yy = y0; yy < y1; ++yy) std::fill(target.Row(yy) + x0, target.Row(yy) + x1, value);
  }

  std::string regularFile_, boldFile_;
  std::map<int, std::pair<TTF_Font*, TTF_Font*>> fonts_;
  std::list<Entry> lru_;
  std::unordered_map<Key, std::list<Entry>::iterator> index_;
};

}  // namespace

std::unique_ptr<TextRenderer> CreateTtfTextRenderer() {
  if (TTF_Init() != 0) return nullptr;
  // From here the renderer owns one TTF_Init reference and gives it back when destroyed.
  auto renderer = std::make_unique<TtfTextRenderer>(
      std::string(VERTUSHAN_FONT_DIR) + "/" VERTUSHAN_FONT_REGULAR,
      std::string(VERTUSHAN_FONT_DIR) + "/" VERTUSHAN_FONT_BOLD);
  if (!renderer->Open(10)) return nullptr;
  return renderer;
}

}  // namespace vt
