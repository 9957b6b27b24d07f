/*
 * Turns the player's settings into "name = value" text and back through one table, kFields, whose
 * entries each hold a name, a reader and a writer. Loading finds the file, decodes it over default
 * values and reports the lines it could not use; saving encodes all fields and replaces the file
 * in one step. The readers check a value before storing it, so a refused one never reaches the
 * settings.
 */
#include "data/settings.h"

#include <charconv>
#include <cstddef>
#include <filesystem>
#include <system_error>

#include "data/places.h"
#include "engine/files.h"
#include "engine/text_catalogue.h"

namespace vt {

bool IsServerText(const std::string& v) {
  // Empty text passes both checks, so a "server =" line is accepted and clears the server.
  if (v.size() > kServerTextLimit) return false;
  for (const char c : v) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == ':';
    if (!ok) return false;
  }
  return true;
}

namespace {

std::string Trim(const std::string& s) {
  // The carriage return is here because lines are split at the line feed alone; without it a file
  // with CR LF endings would have every value refused.
  const char* ws = " \t\r";
  const size_t b = s.find_first_not_of(ws);
  // Text of blanks alone has no first character to keep, so it ends here before the length is
  // computed from it.
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

bool ReadVolume(const std::string& v, int& out) {
  int n = 0;
  const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
  // The whole text must be the number: "50%" stops at the percent sign and is refused, as are an
  // empty value, "101" and "-1". The output is untouched on refusal.
  if (r.ec != std::errc() || r.ptr != v.data() + v.size() || n < 0 || n > 100) return false;
  out = n;
  return true;
}

bool ReadSwitch(const std::string& v, bool& out) {
  // The comparison is exact, so "Yes" or "ON" is refused and its line is reported as unreadable.
  for (const char* yes : {"yes", "on", "true", "1"}) {
    if (v == yes) {
      out = true;
      return true;
    }
  }
  for (const char* no : {"no", "off", "false", "0"}) {
    if (v == no) {
      out = false;
      return true;
    }
  }
  return false;
}

// Each name with how its value is read; the file is written in this order.
struct Field {
  const char* name;
  // Returns false when the value is refused; DecodeSettings then discards the copy it passed in.
  bool (*read)(const std::string&, PlayerSettings&);
  // An empty result means the setting has nothing to save, and EncodeSettings leaves its line out.
  std::string (*write)(const PlayerSettings&);
};

std::string YesNo(bool b) {
  return b ? "yes" : "no";
}

// A new setting needs one entry here to be both read and saved. The names are what existing files
// contain, so renaming one makes its old lines be skipped as unknown.
const Field kFields[] = {
    {"music_volume",
     [](const std::string& v, PlayerSettings& s) { return ReadVolume(v, s.MusicVolume); },
     [](const PlayerSettings& s) { return std::to_string(s.MusicVolume); }},
    {"effects_volume",
     [](const std::string& v, PlayerSettings& s) { return ReadVolume(v, s.EffectsVolume); },
     [](const PlayerSettings& s) { return std::to_string(s.EffectsVolume); }},
    {"music_repeats",
     [](const std::string& v, PlayerSettings& s) { return ReadSwitch(v, s.MusicRepeats); },
     [](const PlayerSettings& s) { return YesNo(s.MusicRepeats); }},
    {"full_screen",
     [](const std::string& v, PlayerSettings& s) { return ReadSwitch(v, s.FullScreen); },
     [](const PlayerSettings& s) { return YesNo(s.FullScreen); }},
    {"music", [](const std::string& v, PlayerSettings& s) { return ReadSwitch(v, s.MusicOn); },
     [](const PlayerSettings& s) { return std::string(s.MusicOn ? "on" : "off"); }},
    {"comforts", [](const std::string& v, PlayerSettings& s) { return ReadSwitch(v, s.Comforts); },
     [](const PlayerSettings& s) { return std::string(s.Comforts ? "on" : "off"); }},
    // Written only once chosen, so a file of a player who never chose reads as it always did.
    {"language",
     [](const std::string& v, PlayerSettings& s) {
       // An empty value is refused too, unlike for the server below.
       if (v != "ru" && v != "en") return false;
       s.Language = v;
       return true;
     },
     [](const PlayerSettings& s) { return s.Language; }},
    // Written only once given. Letters, digits, dots, dashes and a colon: a host name or
    // address and its port, nothing that could be taken for more.
    {"server",
     [](const std::string& v, PlayerSettings& s) {
       if (!IsServerText(v)) return false;
       s.Server = v;
       return true;
     },
     [](const PlayerSettings& s) { return s.Server; }},
};

// "строка 3", "строки 3, 5" ... at most a few numbers: a binary file has hundreds of lines.
std::string NameLines(const std::vector<int>& lines) {
  constexpr size_t kShown = 5;
  std::string text = lines.size() == 1 ? Tr("не прочитана строка ") : Tr("не прочитаны строки ");
  for (size_t i = 0; i < lines.size() && i < kShown; ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(lines[i]);
  }
  // With seven bad lines the first five numbers are shown and the rest are counted as 2 more.
  if (lines.size() > kShown) text += Tr(" и ещё ") + std::to_string(lines.size() - kShown);
  return text;
}

}  // namespace

std::string EncodeSettings(const PlayerSettings& s) {
  std::string text;
  for (const Field& f : kFields) {
    const std::string value = f.write(s);
    if (!value.empty()) text += std::string(f.name) + " = " + value + "\n";
  }
  return text;
}

void DecodeSettings(const std::string& text, PlayerSettings& out, std::vector<int>* badLines) {
  int number = 0;
  size_t at = 0;
  // Text that ends in a line feed adds no further line, since the position then equals the size;
  // empty text has no lines at all.
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(at, end - at));
    at = end + 1;
    // Counted before blank lines and comments are skipped, so the numbers match what a text editor
    // shows.
    ++number;
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // Only the first equals sign splits the line, and any later one belongs to the value. A line
    // without one stays unread and is reported.
    const size_t eq = line.find('=');
    bool read = false;
    bool known = false;
    if (eq != std::string::npos) {
      const std::string name = Trim(line.substr(0, eq));
      const std::string value = Trim(line.substr(eq + 1));
      for (const Field& f : kFields) {
        if (name != f.name) continue;
        known = true;
        // Read into a copy: a bad value leaves the setting as it was.
        PlayerSettings s = out;
        if (f.read(value, s)) {
          // When a name appears twice, the later readable value wins; a bad later one keeps the
          // earlier.
          out = s;
          read = true;
        }
      }
      // A line with nothing before the equals sign, such as "= 5", does not qualify and is
      // reported as bad.
      if (!known && !name.empty()) read = true;  // a later version's setting
    }
    if (!read && badLines) badLines->push_back(number);
  }
}

PlayerSettings LoadSettings(std::string* note, std::string* problem) {
  PlayerSettings s;
  const std::string name = ReadSource(kSettingsFile);
  std::error_code ec;
  // Tested before reading so that a missing file yields only a note, while a file that exists but
  // cannot be read becomes a problem for the player.
  if (!std::filesystem::exists(ResolvePath(name), ec)) {
    if (note) *note = Tr("Файла параметров ") + name + Tr(" нет: взяты параметры по умолчанию.");
    return s;
  }
  const Outcome<std::vector<uint8_t>> bytes =
      ReadWholeFile(name, kMaxReadFileBytes, Tr("Не удалось прочитать файл параметров ") + name);
  if (!bytes) {
    if (problem) *problem = bytes.Failure().message + Tr(" Взяты параметры по умолчанию.");
    return s;
  }
  std::vector<int> bad;
  // The settings still hold their defaults here, so whatever the file omits or garbles keeps its
  // default, and the good lines count even when others are bad.
  DecodeSettings(std::string(bytes->begin(), bytes->end()), s, &bad);
  if (!bad.empty() && problem) {
    *problem = Tr("Файл параметров ") + name + Tr(" повреждён: ") + NameLines(bad) +
               Tr(". Вместо непрочитанного взяты значения по умолчанию.");
  }
  return s;
}

Outcome<> SaveSettings(const PlayerSettings& s) {
  const std::string text = EncodeSettings(s);
  // The text is complete in memory before the write begins, and a failed write is returned to the
  // caller.
  return WriteFileReplacing(WriteTarget(kSettingsFile),
                            std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace vt
