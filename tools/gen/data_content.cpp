// Character records, story texts and default keys: readable UTF-8 sources in assets/
// become players.dat, enemy.dat, SC1.txt, SC2.txt and keys.dat.
#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/characters.h"
#include "data/keys.h"
#include "engine/cp1251.h"
#include "engine/key_codes.h"
#include "gen/gen_files.h"
#include "gen/generators.h"

namespace gen {

namespace {

namespace fs = std::filesystem;

constexpr size_t kRecordSize = 1040;
constexpr size_t kMaxNameChars = 18;         // fits under the figure on the setup screen
constexpr size_t kMaxDescriptionChars = 70;  // centred at X 320, about 7.7 pixels a character
constexpr size_t kMaxStoryChars = 80;
constexpr size_t kMaxStoryLines = 31;  // line 32 and later rest below the screen
constexpr size_t kMinHeroes = 6;       // start-up gives each player one of the first six
constexpr size_t kEnemyKinds = 7;      // the last world draws from the first seven

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// The game's texts are Windows-1251; a character the code page lacks is a source error,
// not something to let through as '?'.
std::string ToCp1251(const std::string& utf8, const std::string& where) {
  std::string out = vt::Utf8ToCp1251(utf8);
  if (vt::Cp1251ToUtf8(out) != utf8) Fail(where, "text has a character outside Windows-1251");
  return out;
}

int32_t ParseInt(const std::string& text, const std::string& where) {
  int32_t v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end || text.empty()) Fail(where, "'" + text + "' is not a number");
  return v;
}

// ---- Character records ------------------------------------------------------------------

struct Character {
  std::string where;  // file:line of its header, for messages
  std::string name;   // Windows-1251 from here on
  std::array<std::string, 3> lines;
  size_t lineCount = 0;
  int32_t health = 0, speed = 0, power = 0;
  bool hasHealth = false, hasSpeed = false, hasPower = false;
};

// Source format: one block per character, in record order (record i uses picture i):
//   [Name]
//   health = 100
//   speed  = 50
//   power  = 40
//   line   = first description line      (heroes: exactly three)
// Blank lines and lines starting with '#' are ignored.
std::vector<Character> ParseCharacters(const fs::path& file, bool heroes) {
  std::vector<Character> list;
  std::vector<std::string> lines = ReadLines(file);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string where = file.filename().string() + ":" + std::to_string(i + 1);
    std::string line = Trim(lines[i]);
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') Fail(where, "a header is [Name]");
      Character c;
      c.where = where;
      c.name = ToCp1251(Trim(line.substr(1, line.size() - 2)), where);
      if (c.name.empty()) Fail(where, "empty name");
      if (c.name.size() > kMaxNameChars) {
        Fail(where, "name longer than " + std::to_string(kMaxNameChars) + " characters");
      }
      list.push_back(c);
      continue;
    }
    if (list.empty()) Fail(where, "a [Name] header must come first");
    size_t eq = line.find('=');
    if (eq == std::string::npos) Fail(where, "expected key = value");
    std::string key = Trim(line.substr(0, eq));
    std::string value = Trim(line.substr(eq + 1));
    Character& c = list.back();
    if (key == "health") {
      c.health = ParseInt(value, where);
      c.hasHealth = true;
    } else if (key == "speed") {
      c.speed = ParseInt(value, where);
      c.hasSpeed = true;
    } else if (key == "power") {
      c.power = ParseInt(value, where);
      c.hasPower = true;
    } else if (key == "line") {
      if (c.lineCount == 3) Fail(where, "more than three description lines");
      std::string text = ToCp1251(value, where);
      if (text.size() > kMaxDescriptionChars) {
        Fail(where, "description line longer than " + std::to_string(kMaxDescriptionChars) +
                        " characters");
      }
      c.lines[c.lineCount++] = text;
    } else {
      Fail(where, "unknown key '" + key + "'");
    }
  }
  for (const Character& c : list) {
    if (!c.hasHealth || !c.hasSpeed || !c.hasPower) Fail(c.where, "needs health, speed and power");
    if (c.health <= 0) Fail(c.where, "health must be above 0");
    // Speed / 25 rounds to 0 below 13: such a figure would never move.
    if (c.speed < 13) Fail(c.where, "speed below 13 never moves");
    if (c.power <= 0) Fail(c.where, "power must be above 0");
    // A hero's flames take only the low byte of Power.
    if (heroes && c.power > 255) Fail(c.where, "a hero's power above 255 wraps around");
    if (heroes && c.lineCount != 3) Fail(c.where, "a hero needs three description lines");
  }
  return list;
}

void WriteCharacters(const std::vector<Character>& list, const fs::path& out) {
  if (list.size() > 256) throw std::runtime_error("more than 256 records for " + out.string());
  std::string bytes;
  for (size_t i = 0; i < list.size(); ++i) {
    vt::TPlayerStackItem item;  // the game's own encoder, so the layout lives in one place
    item.Health = list[i].health;
    item.Speed = list[i].speed;
    item.Power = list[i].power;
    item.Name = list[i].name;
    item.Description = list[i].lines;
    item.ImageIndex = static_cast<uint8_t>(i);
    std::vector<uint8_t> record = vt::EncodeCharacterRecord(item);
    bytes.append(record.begin(), record.end());
  }
  WriteGeneratedFile(out, bytes);
}

// A translation changes the words alone: every record keeps its numbers and its place.
const std::vector<Character>& SameButWords(const std::vector<Character>& own,
                                           const std::vector<Character>& translated) {
  if (translated.size() != own.size()) {
    Fail(translated.empty() ? "translation" : translated.front().where,
         "a translation needs one record for each of the " + std::to_string(own.size()));
  }
  for (size_t i = 0; i < own.size(); ++i) {
    const Character& a = own[i];
    const Character& b = translated[i];
    if (a.health != b.health || a.speed != b.speed || a.power != b.power ||
        a.lineCount != b.lineCount) {
      Fail(b.where, "differs from " + a.where + " in more than its words");
    }
  }
  return translated;
}

// ---- Stories ----------------------------------------------------------------------------

// Plain UTF-8 text, one story line per line; written as Windows-1251 with CR LF.
void WriteStory(const fs::path& source, const fs::path& out) {
  std::vector<std::string> lines = ReadLines(source);
  if (lines.empty()) throw std::runtime_error(source.string() + ": empty story");
  if (lines.size() > kMaxStoryLines) {
    throw std::runtime_error(source.string() + ": more than " + std::to_string(kMaxStoryLines) +
                             " lines");
  }
  std::string bytes;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string where = source.filename().string() + ":" + std::to_string(i + 1);
    std::string text = ToCp1251(lines[i], where);
    if (text.size() > kMaxStoryChars) {
      Fail(where, "line longer than " + std::to_string(kMaxStoryChars) + " characters");
    }
    bytes += text + "\r\n";
  }
  WriteGeneratedFile(out, bytes);
}

// ---- Default keys -----------------------------------------------------------------------

// Key names the default layout may use, with the code the keyboard reports for them.
// Escape and the hotkeys F10-F12 are left out on purpose.
const std::map<std::string, int32_t>& KeyNames() {
  static const std::map<std::string, int32_t> names = [] {
    std::map<std::string, int32_t> m = {
        {"Up", vt::vk::Up},
        {"Down", vt::vk::Down},
        {"Left", vt::vk::Left},
        {"Right", vt::vk::Right},
        {"Shift", vt::vk::Shift},
        {"Ctrl", vt::vk::Ctrl},
        {"Alt", vt::vk::Alt},
        {"Space", vt::vk::Space},
        {"Enter", vt::vk::Enter},
        {"Tab", vt::vk::Tab},
        {"Backspace", vt::vk::Backspace},
        {"Home", vt::vk::Home},
        {"End", vt::vk::End},
        {"PageUp", vt::vk::PageUp},
        {"PageDown", vt::vk::PageDown},
        {"Insert", vt::vk::Insert},
        {"NumPlus", vt::vk::NumPlus},
        {"NumMinus", vt::vk::NumMinus},
        {"NumStar", vt::vk::NumStar},
        {"NumSlash", vt::vk::NumSlash},
        {"NumPoint", vt::vk::NumPoint},
    };
    for (char ch = 'A'; ch <= 'Z'; ++ch) m[std::string(1, ch)] = ch;
    for (char ch = '0'; ch <= '9'; ++ch) {
      m[std::string(1, ch)] = ch;
      m["Num" + std::string(1, ch)] = vt::vk::Num0 + (ch - '0');
    }
    return m;
  }();
  return names;
}

// Source format, one binding a line: player (1..4), action, key name, code.
void WriteKeys(const fs::path& source, const fs::path& out) {
  static const std::map<std::string, int> actions = {
      {"up", 0}, {"down", 1}, {"left", 2}, {"right", 3}, {"bomb", 4}};
  static const char* const actionNames[5] = {"up", "down", "left", "right", "bomb"};
  std::array<int32_t, 20> bindings{};
  std::map<int32_t, std::string> usedBy;
  std::vector<std::string> lines = ReadLines(source);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string where = source.filename().string() + ":" + std::to_string(i + 1);
    std::string line = Trim(lines[i]);
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> words;
    size_t pos = 0;
    while ((pos = line.find_first_not_of(" \t", pos)) != std::string::npos) {
      size_t end = line.find_first_of(" \t", pos);
      if (end == std::string::npos) end = line.size();
      words.push_back(line.substr(pos, end - pos));
      pos = end;
    }
    if (words.size() != 4) Fail(where, "expected: player action key code");
    int32_t player = ParseInt(words[0], where);
    if (player < 1 || player > 4) Fail(where, "player must be 1 to 4");
    auto action = actions.find(words[1]);
    if (action == actions.end()) Fail(where, "action must be up, down, left, right or bomb");
    auto key = KeyNames().find(words[2]);
    if (key == KeyNames().end()) Fail(where, "unknown key name '" + words[2] + "'");
    int32_t code = ParseInt(words[3], where);
    if (code != key->second) {
      Fail(where, words[2] + " reports code " + std::to_string(key->second) + ", not " + words[3]);
    }
    size_t index = static_cast<size_t>((player - 1) * 5 + action->second);
    if (bindings[index] != 0) Fail(where, "binding given twice");
    if (usedBy.count(code)) Fail(where, words[2] + " is already used at " + usedBy[code]);
    usedBy[code] = where;
    bindings[index] = code;
  }
  for (size_t i = 0; i < bindings.size(); ++i) {
    if (bindings[i] == 0) {
      throw std::runtime_error(source.string() + ": no key for player " +
                               std::to_string(i / 5 + 1) + " " + actionNames[i % 5]);
    }
  }
  const std::vector<uint8_t> data = vt::EncodeKeyBindings(bindings);
  const std::string bytes(data.begin(), data.end());
  // keys.dat belongs to the players once it exists: a rebuild must not undo their bindings.
  if (fs::exists(out)) return;
  WriteGeneratedFile(out, bytes);
}

}  // namespace

void GenerateData(const std::string& assets, const std::string& out) {
  fs::path a(assets), o(out);
  std::vector<Character> heroes = ParseCharacters(a / "characters" / "heroes.txt", true);
  if (heroes.size() < kMinHeroes) {
    throw std::runtime_error("heroes.txt: at least " + std::to_string(kMinHeroes) + " heroes");
  }
  std::vector<Character> enemies = ParseCharacters(a / "characters" / "enemies.txt", false);
  if (enemies.size() != kEnemyKinds) {
    throw std::runtime_error("enemies.txt: exactly " + std::to_string(kEnemyKinds) +
                             " enemy kinds");
  }
  WriteCharacters(heroes, o / "players.dat");
  WriteCharacters(enemies, o / "enemy.dat");
  WriteStory(a / "stories" / "SC1.txt", o / "SC1.txt");
  WriteStory(a / "stories" / "SC2.txt", o / "SC2.txt");
  // The English versions, in en/ beside them: the same records but for their words.
  const fs::path english = o / "en";
  fs::create_directories(english);
  WriteCharacters(
      SameButWords(heroes, ParseCharacters(a / "characters" / "en" / "heroes.txt", true)),
      english / "players.dat");
  WriteCharacters(
      SameButWords(enemies, ParseCharacters(a / "characters" / "en" / "enemies.txt", false)),
      english / "enemy.dat");
  WriteStory(a / "stories" / "en" / "SC1.txt", english / "SC1.txt");
  WriteStory(a / "stories" / "en" / "SC2.txt", english / "SC2.txt");
  WriteKeys(a / "keys" / "default.txt", o / "keys.dat");
}

}  // namespace gen
