#include "engine/canvas.h"

#include "engine/cp1251.h"

namespace vt {
namespace {

// Control characters (a key label may show code 0) have no glyph, and NUL would end the
// string at the font: show each as an empty box, as the font's missing-glyph mark looks.
std::string VisibleUtf8(const std::string& cp1251) {
  std::string utf8 = Cp1251ToUtf8(cp1251);
  bool hasControl = false;
  for (char c : utf8) hasControl |= static_cast<unsigned char>(c) < 0x20;
  if (!hasControl) return utf8;
  std::string out;
  for (char c : utf8) {
    if (static_cast<unsigned char>(c) < 0x20) {
      out += "\u25AF";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

void Canvas::TextOut(int x, int y, const std::string& cp1251) {
  log_.push_back({cp1251, x, y, FontColor, Bold});
  if (renderer_ == nullptr) return;
  int64_t background = BrushClear ? -1 : static_cast<int64_t>(BrushColor & 0x00FFFFFF);
  renderer_->DrawText(target_, x, y, VisibleUtf8(cp1251), FontColor, FontSize, Bold, background);
}

uint32_t Canvas::Pixel(int x, int y) const {
  if (!target_.Contains(x, y)) return 0;
  return FromRgb565(target_.Get(x, y));
}

}  // namespace vt
