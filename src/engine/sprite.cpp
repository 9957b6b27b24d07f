/*
 * Draws the sprite store onto a Surface, from the last created sprite to the first.
 * SpriteEngine::Draw drops sprites whose box misses the target, and Sprite::Draw then hands the
 * rest to the picture list according to their kind. Both take positions through ScreenCoord, so
 * the box test and the drawing agree on the same whole pixels. Missing patterns need no check
 * here, because the list ignores numbers out of range.
 */
#include "engine/sprite.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vt {

namespace {

// Positions far outside the screen (or not numbers) would overflow an int; such a sprite
// cannot be seen, so any coordinate well off-screen will do.
constexpr double kFarAway = 1.0e8;

int ScreenCoord(double v) {
  // Written as a negated comparison so that NaN, which fails every ordering test, also ends up
  // here.
  if (!(v > -kFarAway)) return -static_cast<int>(kFarAway);
  if (!(v < kFarAway)) return static_cast<int>(kFarAway);
  return static_cast<int>(std::trunc(v));
}

struct Box {
  int x, y;
  int64_t w, h;
};

Box BoxOf(const Sprite& s) {
  Box b{ScreenCoord(s.X), ScreenCoord(s.Y), s.Width, s.Height};
  // A background's extent comes from its map, not from Width and Height. The product is taken in
  // 64 bits because it can exceed an int.
  if (s.Kind == SpriteKind::TBackgroundSprite) {
    b.w = static_cast<int64_t>(s.MapWidth) * s.PatternWidth();
    b.h = static_cast<int64_t>(s.MapHeight) * s.PatternHeight();
  }
  return b;
}

bool Overlaps(const Box& b, const Surface& target) {
  // Touching edges do not count: x = -32 with w = 32 ends at 0 and is skipped.
  return b.w > 0 && b.h > 0 && b.x < target.Width() && b.y < target.Height() && b.x + b.w > 0 &&
         b.y + b.h > 0;
}

}  // namespace

int Sprite::Pattern() const {
  // An animation position beyond any picture simply shows nothing.
  if (!(AnimPos > -2.0e9 && AnimPos < 2.0e9)) return -1;
  // Truncation goes toward zero, so -0.5 still shows pattern 0 and -1 is where nothing is shown.
  return static_cast<int>(std::trunc(AnimPos));
}

int Sprite::PatternWidth() const {
  return List != nullptr && List->HasItem(Item) ? List->Item(Item).PatternW() : 0;
}

int Sprite::PatternHeight() const {
  return List != nullptr && List->HasItem(Item) ? List->Item(Item).PatternH() : 0;
}

void Sprite::SetMapSize(int w, int h) {
  MapWidth = std::max(0, w);
  MapHeight = std::max(0, h);
  // Earlier chips are discarded. Zero is a real pattern, so empty cells must be set to a negative
  // number afterwards.
  Chips.assign(static_cast<size_t>(MapWidth) * static_cast<size_t>(MapHeight), 0);
}

int Sprite::Chip(int c, int r) const {
  if (c < 0 || r < 0 || c >= MapWidth || r >= MapHeight) return -1;
  // MapWidth, MapHeight and Chips are public and can be changed apart, so the vector's size is
  // tested before indexing.
  if (Chips.size() < static_cast<size_t>(MapWidth) * static_cast<size_t>(MapHeight)) return -1;
  return Chips[static_cast<size_t>(r) * MapWidth + c];
}

void Sprite::SetChip(int c, int r, int v) {
  if (c < 0 || r < 0 || c >= MapWidth || r >= MapHeight) return;
  if (Chips.size() < static_cast<size_t>(MapWidth) * static_cast<size_t>(MapHeight)) return;
  Chips[static_cast<size_t>(r) * MapWidth + c] = v;
}

void Sprite::Draw(Surface& target) const {
  if (!Visible || List == nullptr || !List->HasItem(Item)) return;
  const int x = ScreenCoord(X), y = ScreenCoord(Y);
  const int pw = PatternWidth(), ph = PatternHeight();
  switch (Kind) {
    case SpriteKind::TImageSprite:
      // A 32-pixel pattern in a box of 50 is shifted by 9; in a box of 20 it is shifted by -6 and
      // overhangs both sides.
      List->Draw(target, x + (Width - pw) / 2, y + (Height - ph) / 2, Item, Pattern());
      break;
    case SpriteKind::TImageSpriteEx:
      List->StretchDraw(target, x, y, Width, Height, Item, Pattern(), Alpha);
      break;
    case SpriteKind::TBackgroundSprite: {
      if (pw <= 0 || ph <= 0) return;
      if (Chips.size() < static_cast<size_t>(MapWidth) * static_cast<size_t>(MapHeight)) return;
      // Only the chips that can reach the target.
      const int c0 = std::max(0, -x / pw - 1), r0 = std::max(0, -y / ph - 1);
      const int c1 = static_cast<int>(
          std::min<int64_t>(MapWidth, (static_cast<int64_t>(target.Width()) - x) / pw + 1));
      const int r1 = static_cast<int>(
          std::min<int64_t>(MapHeight, (static_cast<int64_t>(target.Height()) - y) / ph + 1));
      for (int r = r0; r < r1; ++r) {
        for (int c = c0; c < c1; ++c) {
          const int chip = Chips[static_cast<size_t>(r) * MapWidth + c];
          if (chip >= 0) List->Draw(target, x + c * pw, y + r * ph, Item, chip);
        }
      }
      break;
    }
  }
}

Sprite& SpriteEngine::Create(SpriteKind kind, const char* name) {
  if (count_ >= kCapacity) throw std::length_error("sprite store full");
  Sprite& s = sprites_[static_cast<size_t>(count_++)];
  s = Sprite{};
  s.Kind = kind;
  // The pointer is stored, not the text, so the name must outlive the sprite, as a string literal
  // does.
  s.Name = name;
  return s;
}

void SpriteEngine::Draw(Surface& target) const {
  // Last created first, so earlier sprites end up on top.
  for (int i = count_ - 1; i >= 0; --i) {
    const Sprite& s = sprites_[static_cast<size_t>(i)];
    if (Overlaps(BoxOf(s), target)) s.Draw(target);
  }
}

}  // namespace vt
