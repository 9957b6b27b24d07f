#include "engine/sprite.h"
#include <stdexcept>
namespace vt {
int Sprite::Pattern() const { return static_cast<int>(AnimPos); }  // TODO
int Sprite::PatternWidth() const { return 0; }
int Sprite::PatternHeight() const { return 0; }
void Sprite::SetMapSize(int w, int h) { MapWidth = w; MapHeight = h; Chips.assign(static_cast<size_t>(w * h), 0); }
int Sprite::Chip(int, int) const { return -1; }
void Sprite::SetChip(int, int, int) {}
void Sprite::Draw(Surface&) const {}
Sprite& SpriteEngine::Create(SpriteKind kind, const char* name) {
  if (count_ >= kCapacity) throw std::length_error("sprite store full");
  Sprite& s = sprites_[static_cast<size_t>(count_++)];
  s = Sprite{};
  s.Kind = kind;
  s.Name = name;
  return s;
}
void SpriteEngine::Draw(Surface&) const {}
}  // namespace vt
