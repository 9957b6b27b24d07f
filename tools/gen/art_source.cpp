/*
 * Turns the text of an art source into a palette, named grids and frames, or throws a
 * runtime_error that says where the text is wrong. Load reads the whole file and hands it to
 * Parse, which goes through it line by line and remembers in a mode which section it is in. What
 * depends on the whole file waits until the last line is read: first the mirrored halves are
 * added, then pixels, frame layers and the outline are checked against what was defined. A
 * SourceFile that Parse returns has therefore passed these checks, and drawing code can look up
 * its grids by name.
 */
#include "gen/art_source.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gen::art {

namespace {

// Carriage returns are stripped too, because Load reads in binary mode and leaves them at the line
// ends of CRLF files.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `out` is written only on success. For example d83a2e becomes 0x002E3AD8: red moves to the low
// byte, blue to the third, and green stays.
bool ParseHexColor(const std::string& s, uint32_t& out) {
  if (s.size() != 6) return false;
  uint32_t rgb = 0;
  for (char c : s) {
    int d = HexDigit(c);
    if (d < 0) return false;
    rgb = rgb * 16 + static_cast<uint32_t>(d);
  }
  // Written RRGGBB as artists do; kept as $00BBGGRR as the game does.
  out = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
  return true;
}

std::string Quote(char c) {
  return std::string("'") + c + "'";
}

// At most four characters, the minus sign included, so the range is -999 to 9999 and `v` cannot
// overflow. A plus sign is refused, and `out` is written only on success.
bool ParseInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 4) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  int v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = s[0] == '-' ? -v : v;
  return true;
}

// "name", "name@x,y" or either with a trailing '!' (mirrored).
Layer ParseLayer(std::string word, const std::string& file, int line) {
  Layer l;
  // The '!' has to go before the position is read, or ParseInt would refuse the y. "eyes@8,3!"
  // gives grid eyes at 8,3 with flip set.
  if (!word.empty() && word.back() == '!') {
    l.flip = true;
    word.pop_back();
  }
  size_t at = word.find('@');
  // Without an '@', `at` is npos and substr takes the whole word; the layer then stays at 0,0.
  l.grid = word.substr(0, at);
  if (l.grid.empty()) Fail(file, line, "a frame layer needs a grid name");
  if (at != std::string::npos) {
    std::string pos = word.substr(at + 1);
    size_t comma = pos.find(',');
    if (comma == std::string::npos || !ParseInt(pos.substr(0, comma), l.x) ||
        !ParseInt(pos.substr(comma + 1), l.y)) {
      Fail(file, line, "\"" + word + "\": a layer is written name@x,y");
    }
  }
  return l;
}

}  // namespace

uint32_t Palette::At(char c, const std::string& user) const {
  auto it = colors.find(c);
  if (it == colors.end()) {
    throw std::runtime_error(user + ": colour " + Quote(c) + " is not in the palette of " +
                             (file.empty() ? std::string("(none)") : file));
  }
  return it->second;
}

void CheckGridColors(const Grid& grid, const Palette& palette) {
  for (int y = 0; y < grid.Height(); ++y) {
    for (int x = 0; x < grid.Width(); ++x) {
      char c = grid.At(x, y);
      if (c != '.' && !palette.Has(c)) {
        // A grid that carries no row line numbers is reported at its own line instead.
        int line = y < static_cast<int>(grid.rowLines.size()) ? grid.rowLines[y] : grid.line;
        throw std::runtime_error(grid.file + ":" + std::to_string(line) + ": grid '" + grid.name +
                                 "' row " + std::to_string(y + 1) + ": colour " + Quote(c) +
                                 " is not in the palette of " + palette.file);
      }
    }
  }
}

SourceFile SourceFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path);
}

// Keywords are tested before the mode is looked at, so they end the current section wherever they
// stand, and a pixel row spelled like a keyword is read as the keyword.
SourceFile SourceFile::Parse(const std::string& text, const std::string& name) {
  SourceFile f;
  f.name_ = name;
  f.palette_.file = name;
  enum class Mode { kTop, kPalette, kGrid } mode = Mode::kTop;
  bool sawPalette = false;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;

  // Must run before the mode changes or another grid is added, since it looks at the last grid. An
  // empty grid is reported at its "grid" line.
  auto endGrid = [&]() {
    if (mode == Mode::kGrid && f.grids_.back().rows.empty()) {
      const Grid& g = f.grids_.back();
      Fail(name, g.line, "grid '" + g.name + "' has no rows");
    }
  };

  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = Trim(raw);
    // Skipped before anything else, so a comment between two rows does not end the grid, and no
    // pixel row can begin with '#'.
    if (!line.empty() && line[0] == '#') continue;
    // A blank line ends a grid but not the palette, whose entries may be spaced out.
    if (line.empty()) {
      endGrid();
      if (mode == Mode::kGrid) mode = Mode::kTop;
      continue;
    }
    if (line == "palette") {
      endGrid();
      if (sawPalette) Fail(name, lineNo, "a second palette");
      if (!f.grids_.empty()) Fail(name, lineNo, "the palette must come before the grids");
      sawPalette = true;
      mode = Mode::kPalette;
      continue;
    }
    // The character after the keyword is checked so that a longer word such as "grids" is not
    // taken for it.
    if (line.rfind("grid", 0) == 0 && (line.size() == 4 || line[4] == ' ' || line[4] == '\t')) {
      endGrid();
      std::istringstream words(line.substr(4));
      std::string gridName, option, extra;
      // Words that are not there stay empty; `extra` catches anything after the option.
      words >> gridName >> option >> extra;
      if (gridName.empty() || !extra.empty() || (!option.empty() && option != "mirror")) {
        Fail(name, lineNo, "expected 'grid NAME' or 'grid NAME mirror'");
      }
      if (f.HasGrid(gridName)) Fail(name, lineNo, "grid '" + gridName + "' is defined twice");
      Grid g;
      g.file = name;
      g.line = lineNo;
      g.name = gridName;
      g.mirrored = option == "mirror";
      f.grids_.push_back(g);
      mode = Mode::kGrid;
      continue;
    }
    if (line.rfind("outline", 0) == 0 && (line.size() == 7 || line[7] == ' ')) {
      endGrid();
      // Leaving palette mode here means colours cannot follow an outline or a frame, as a second
      // palette is refused.
      mode = Mode::kTop;
      std::string key = Trim(line.substr(7));
      if (key.size() != 1) Fail(name, lineNo, "expected 'outline C' with one colour character");
      if (f.outline_ != 0) Fail(name, lineNo, "a second outline");
      // Only stored for now: the colour is looked up after the last line, so the outline may come
      // before the palette.
      f.outline_ = key[0];
      f.outlineLine_ = lineNo;
      continue;
    }
    if (line.rfind("frame", 0) == 0 && (line.size() == 5 || line[5] == ' ')) {
      endGrid();
      mode = Mode::kTop;
      Frame fr;
      fr.line = lineNo;
      std::istringstream words(line.substr(5));
      std::string word;
      while (words >> word) fr.layers.push_back(ParseLayer(word, name, lineNo));
      if (fr.layers.empty()) Fail(name, lineNo, "a frame needs at least one grid");
      f.frames_.push_back(fr);
      continue;
    }
    switch (mode) {
      // Fail never returns, so this case does not run on into the next.
      case Mode::kTop:
        Fail(name, lineNo, "expected 'palette' or 'grid NAME', found \"" + line + "\"");
      case Mode::kPalette: {
        std::istringstream words(line);
        std::string key, hex;
        // Any further words on the line are the note and are ignored.
        words >> key >> hex;
        if (key.size() != 1 || hex.empty()) {
          Fail(name, lineNo, "a palette entry is one character and a colour RRGGBB");
        }
        char c = key[0];
        if (c == '.' || c == '#') Fail(name, lineNo, Quote(c) + " cannot be a colour");
        uint32_t color = 0;
        if (!ParseHexColor(hex, color)) {
          Fail(name, lineNo, "\"" + hex + "\" is not a colour RRGGBB");
        }
        if (f.palette_.Has(c)) Fail(name, lineNo, "colour " + Quote(c) + " is defined twice");
        f.palette_.colors[c] = color;
        break;
      }
      case Mode::kGrid: {
        Grid& g = f.grids_.back();
        if (line.find_first_of(" \t") != std::string::npos) {
          Fail(name, lineNo, "grid '" + g.name + "': a row cannot hold spaces");
        }
        // The first row sets the width. Equal rows are what lets Grid::At take any x below Width()
        // on every row.
        if (!g.rows.empty() && line.size() != g.rows[0].size()) {
          Fail(name, lineNo,
               "grid '" + g.name + "': row " + std::to_string(g.rows.size() + 1) + " is " +
                   std::to_string(line.size()) + " pixels wide, the first row " +
                   std::to_string(g.rows[0].size()));
        }
        for (char c : line) {
          // A letter outside ASCII takes several bytes in UTF-8 and would count as several pixels.
          // The cast is needed because char may be signed. Grid names are not limited this way.
          if (static_cast<unsigned char>(c) >= 0x80) {
            Fail(name, lineNo, "grid '" + g.name + "': only ASCII characters are pixels");
          }
        }
        g.rows.push_back(line);
        // Kept for each row because comment lines between rows make the distance from the "grid"
        // line uneven.
        g.rowLines.push_back(lineNo);
        break;
      }
    }
  }
  // The last grid may end with the file, without a blank line.
  endGrid();
  for (Grid& g : f.grids_) {
    if (!g.mirrored) continue;
    // Done after reading, so the width check above compares the halves as written. "..K" becomes
    // "..KK..": the middle column is doubled and the width is always even.
    for (std::string& row : g.rows) row += std::string(row.rbegin(), row.rend());
  }
  // An empty palette section counts too: its grids are then checked and any coloured pixel fails.
  if (sawPalette) {
    for (const Grid& g : f.grids_) CheckGridColors(g, f.palette_);
  }
  // Checked only now, so a frame may name a grid defined further down.
  for (const Frame& fr : f.frames_) {
    for (const Layer& l : fr.layers) {
      if (!f.HasGrid(l.grid)) Fail(name, fr.line, "frame names grid '" + l.grid + "', not defined");
    }
  }
  // A file with an outline but no palette fails here.
  if (f.outline_ != 0 && !f.palette_.Has(f.outline_)) {
    Fail(name, f.outlineLine_, "outline colour " + Quote(f.outline_) + " is not in the palette");
  }
  return f;
}

bool SourceFile::HasGrid(const std::string& name) const {
  for (const Grid& g : grids_) {
    if (g.name == name) return true;
  }
  return false;
}

// The reference points into this object's own list, so the SourceFile must outlive it.
const Grid& SourceFile::GetGrid(const std::string& name) const {
  for (const Grid& g : grids_) {
    if (g.name == name) return g;
  }
  throw std::runtime_error(name_ + ": no grid named '" + name + "'");
}

}  // namespace gen::art
