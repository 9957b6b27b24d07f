/*
 * Logs each text with the current font state, then draws it through the renderer; without a
 * renderer the log still fills, while Drawing off skips both.
 */
#include "engine/canvas.h"

#include "engine/cp1251.h"

namespace vt {
void Canvas::TextOut(int x, int y, const std::string& cp1251) {
  if (!Drawing) return;
  log_.push_back({cp1251, x, y, FontColor, Bold, false, false});
  Draw(x, y, Cp1251ToUtf8(cp1251));
}

void Canvas::AddedTextOut(int x, int y, const std::string& cp1251) {
  if (!Drawing) return;
  log_.push_back({cp1251, x, y, FontColor, Bold, false, true});
  Draw(x, y, Cp1251ToUtf8(cp1251));
}

void Canvas::TextOutUtf8(int x, int y, const std::string& utf8) {
  if (!Drawing) return;
  log_.push_back({utf8, x, y, FontColor, Bold, true, false});
  Draw(x, y, utf8);
}

void Canvas::Draw(int x, int y, const std::string& utf8) {
  if (renderer_ == nullptr) return;
  // -1 asks for no fill; the mask keeps only the colour's 24 bits.
  int64_t background = BrushClear ? -1 : static_cast<int64_t>(BrushColor & 0x00FFFFFF);
  renderer_->DrawText(target_, x, y, utf8, FontColor, FontSize, Bold, background);
}

uint32_t Canvas::Pixel(int x, int y) const {
  if (!target_.Contains(x, y)) return 0;
  // The buffer holds 5/6/5 bits, so a red of 100 is stored as 12 and reads back as 99.
  return FromRgb565(target_.Get(x, y));
}

}  // namespace vt
