#pragma once
// Art sources: text files holding one palette and named pixel grids, one character a pixel.
//
//   # comment
//   palette
//     K 1c1424   outline        <char> <RRGGBB> [note]
//     r d83a2e   shirt
//   grid side                   rows follow, all of one width; a blank line ends the grid
//     ..KKK..
//     .KrrrK.
//   grid front mirror           only the left half is written; the right half is its mirror
//   outline K                   pictures built from frames get a K outline around them
//   frame body@4,10 eyes@8,3    one animation frame: grids drawn in order at x,y
//                               (name@x,y! draws the grid mirrored)
//
// '.' is no pixel and cannot be a palette entry; '#' starts a comment line. A file without a
// palette holds templates: its grids are checked against the palette they are drawn with.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gen::art {

// $00BBGGRR colours; kClear marks "no pixel" in pictures under construction.
constexpr uint32_t kClear = 0xFF000000u;

struct Palette {
  std::string file;  // where it was read, for messages
  std::map<char, uint32_t> colors;

  bool Has(char c) const { return colors.count(c) != 0; }
  // The colour of `c`; throws naming the palette's file and `user` when it is missing.
  uint32_t At(char c, const std::string& user) const;
};

struct Grid {
  std::string file;
  int line = 0;  // line of the "grid" keyword
  std::string name;
  std::vector<std::string> rows;
  std::vector<int> rowLines;  // file line of each row
  bool mirrored = false;      // rows were completed by their mirror image

  int Width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
  int Height() const { return static_cast<int>(rows.size()); }
  char At(int x, int y) const { return rows[static_cast<size_t>(y)][static_cast<size_t>(x)]; }
  std::string Where() const { return file + ":" + std::to_string(line) + ": grid '" + name + "'"; }
};

struct Layer {
  std::string grid;
  int x = 0;
  int y = 0;
  bool flip = false;
};

struct Frame {
  int line = 0;
  std::vector<Layer> layers;
};

class SourceFile {
 public:
  // Reads and checks a file; throws std::runtime_error "file:line: what is wrong".
  static SourceFile Load(const std::string& path);
  static SourceFile Parse(const std::string& text, const std::string& name);

  const std::string& Name() const { return name_; }
  const Palette& Colors() const { return palette_; }
  bool HasGrid(const std::string& name) const;
  const Grid& GetGrid(const std::string& name) const;  // throws when absent
  const std::vector<Grid>& Grids() const { return grids_; }
  const std::vector<Frame>& Frames() const { return frames_; }
  // The outline colour named by "outline", or 0 when the file names none.
  char OutlineChar() const { return outline_; }

 private:
  std::string name_;
  Palette palette_;
  std::vector<Grid> grids_;
  std::vector<Frame> frames_;
  char outline_ = 0;
  int outlineLine_ = 0;
};

// Checks that every pixel of `grid` has a colour in `palette`; throws otherwise.
void CheckGridColors(const Grid& grid, const Palette& palette);

}  // namespace gen::art
