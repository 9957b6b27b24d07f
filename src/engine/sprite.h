#pragma once
// Sprites: created once at start-up, never freed; screens only move them and change their
// pictures. Drawn in reverse order of creation, so earlier sprites lie on top.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/picture_list.h"
#include "engine/surface.h"

namespace vt {

enum class SpriteKind {
  TImageSprite,       // pattern at natural size, centred in the Width x Height box
  TImageSpriteEx,     // pattern stretched to the box, blended at Alpha/255 below 255
  TBackgroundSprite,  // a map of chips (pattern numbers), each drawn at its cell
};

struct Sprite {
  SpriteKind Kind = SpriteKind::TImageSprite;
  const char* Name = "";  // catalogue name, for dumps
  double X = 0, Y = 0;
  int Width = 0, Height = 0;
  double AnimPos = 0;
  int Alpha = 255;
  bool Visible = true;  // off: not drawn, wherever it stands
  const PictureList* List = nullptr;
  int Item = 0;

  // Background sprites only.
  int MapWidth = 0, MapHeight = 0;
  std::vector<int> Chips;  // sized once by SetMapSize

  void SetPicture(const PictureList* list, int item) {
    List = list;
    Item = item;
  }
  // The shown pattern: the whole part of the animation position.
  int Pattern() const;
  // Pattern size of the current picture (0 x 0 without a picture).
  int PatternWidth() const;
  int PatternHeight() const;

  void SetMapSize(int w, int h);      // fills the map with 0
  int Chip(int c, int r) const;       // -1 outside the map
  void SetChip(int c, int r, int v);  // ignored outside the map

  void Draw(Surface& target) const;
};

// Fixed store of every sprite of the run, in creation order.
class SpriteEngine {
 public:
  static constexpr int kCapacity = 512;
  // Returns a sprite that lives as long as the engine; throws when the store is full.
  Sprite& Create(SpriteKind kind, const char* name);
  int Count() const { return count_; }
  // The place of `s` in the store; -1 for null or a sprite of another store.
  int IndexOf(const Sprite* s) const {
    const std::less<const Sprite*> before;
    if (!s || before(s, sprites_.data()) || !before(s, sprites_.data() + count_)) return -1;
    return static_cast<int>(s - sprites_.data());
  }
  Sprite& At(int i) { return sprites_.at(static_cast<size_t>(i)); }
  const Sprite& At(int i) const { return sprites_.at(static_cast<size_t>(i)); }
  // Draws every sprite whose box overlaps the target, the last created first.
  void Draw(Surface& target) const;

 private:
  std::array<Sprite, kCapacity> sprites_{};
  int count_ = 0;
};

}  // namespace vt
