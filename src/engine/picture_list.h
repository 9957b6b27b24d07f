#pragma once
// Image lists: numbered pictures, each cut into patterns of PatternWidth x PatternHeight
// and drawn with one transparent colour keyed out. Stored in .dxg files (docs/image-lists.md).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/outcome.h"
#include "engine/surface.h"

namespace vt {

struct PictureItem {
  Surface Picture;
  int PatternWidth = 0;   // 0: the picture's own width
  int PatternHeight = 0;  // 0: the picture's own height
  bool Transparent = true;
  uint32_t TransparentColor = 0x00FF00FF;  // $00BBGGRR

  int PatternW() const { return PatternWidth > 0 ? PatternWidth : Picture.Width(); }
  int PatternH() const { return PatternHeight > 0 ? PatternHeight : Picture.Height(); }
  // Whole pattern cells in the picture, counted row by row.
  int PatternCount() const;
  // Top-left of pattern p inside the picture (p must be valid).
  void PatternOrigin(int p, int& x, int& y) const;
};

class PictureList {
 public:
  PictureList() = default;
  explicit PictureList(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }  // "ImageList", "WorldList", ...
  int Count() const { return static_cast<int>(items_.size()); }
  PictureItem& Item(int n) { return items_.at(static_cast<size_t>(n)); }
  const PictureItem& Item(int n) const { return items_.at(static_cast<size_t>(n)); }
  bool HasItem(int n) const { return n >= 0 && n < Count(); }
  std::vector<PictureItem>& Items() { return items_; }

  // Loads the whole list from a .dxg file (game file name); fails when the file is missing,
  // short or not an image list. On failure the list is unchanged.
  Outcome<> LoadFromFile(const std::string& gameName);
  // Writes the list as a .dxg file (plain path, used by the content generator).
  Outcome<> SaveToFile(const std::string& path) const;

  // Draws pattern p of item n with its top-left corner at (x, y), transparent colour
  // keyed out, clipped to the target; nothing for a pattern or item out of range.
  void Draw(Surface& target, int x, int y, int n, int p) const;
  // Draws pattern p stretched to w x h at (x, y), blended at alpha/255 below 255.
  void StretchDraw(Surface& target, int x, int y, int w, int h, int n, int p, int alpha) const;

  // Replaces item n's picture from a bitmap file, keeping its pattern size and
  // transparency; fails when the file cannot be read.
  Outcome<> ReplacePicture(int n, const std::string& gameName);

 private:
  std::string name_;
  std::vector<PictureItem> items_;
};

// Serialisation used by LoadFromFile/SaveToFile; exposed for tests of short and garbage data.
std::vector<uint8_t> EncodePictureList(const std::vector<PictureItem>& items);
// Fails, naming `what`, when the data are not a valid image list.
Outcome<std::vector<PictureItem>> DecodePictureList(const std::vector<uint8_t>& data,
                                                    const std::string& what);

}  // namespace vt
