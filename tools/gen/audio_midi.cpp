// Music: assets/music/<n>.txt are scores in a compact notation; each becomes MIDI/<n>.mid, a
// type 1 Standard MIDI File with General MIDI instruments and drums on channel 10.
//
// Score format; '#' at the start of a line or after a space starts a comment (a '#' right
// after a note letter is a sharp):
//   tempo 116                  quarter notes a minute
//   time 4/4                   beats a bar / beat unit
//   form A A B A+2 A           the sections in the order they are played; a section
//                              name may carry a shift in semitones (A+2, B-5): the section
//                              is played transposed, drums excepted
//   track NAME key=value ...   channel=1..16 (10 is drums) program=1..128 (General MIDI)
//                              volume=0..127 pan=0..127 (64 centre) velocity=1..127 reverb=0..127
//   section A                  the bars of the current track for section A follow
//   | c5/4 e5 g5 e5 | c5+e5+g5/1 |
//                              bars between '|'. A note is a name a..g, '#' or 'b', an octave
//                              (c4 is middle C); '+' joins notes into a chord; 'r' rests;
//                              '/4' sets the length (1 2 4 8 16 32, '.' dotted, 't' triplet),
//                              which holds for the notes after it; '!' after the pitch plays it
//                              louder, '?' softer. On drum tracks the names kick, snare, hat...
//                              stand for the drum sounds.
// Every bar must fill the time signature; a track that leaves out a section rests through it.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gen/audio.h"

namespace gen {
namespace {

constexpr int kDivision = 480;  // ticks per quarter note

const std::map<std::string, int> kDrums = {
    {"kick", 36},  {"rim", 37},   {"snare", 38},  {"clap", 39}, {"hat", 42},
    {"phat", 44},  {"ohat", 46},  {"tom3", 43},   {"tom2", 47}, {"tom1", 50},
    {"crash", 49}, {"ride", 51},  {"bell", 53},   {"tamb", 54}, {"cowbell", 56},
    {"bongo", 60}, {"conga", 63}, {"shaker", 70}, {"wood", 76}, {"triangle", 81},
};

struct Note {
  int tick, length, key, velocity;
};

struct Track {
  std::string name;
  int channel = 1, program = 1, volume = 100, pan = 64, velocity = 80, reverb = 40;
  std::map<std::string, std::vector<std::vector<Note>>> sections;  // bars, ticks from bar start
};

struct Score {
  int tempo = 120, beats = 4, unit = 4;
  std::vector<std::string> form;
  std::vector<Track> tracks;
  int BarTicks() const { return beats * kDivision * 4 / unit; }
};

int Int(const std::string& text, const std::string& where, int lo, int hi) {
  try {
    size_t used = 0;
    const int v = std::stoi(text, &used);
    if (used == text.size() && v >= lo && v <= hi) return v;
  } catch (const std::exception&) {
  }
  throw std::runtime_error(where + ": '" + text + "' should be a whole number from " +
                           std::to_string(lo) + " to " + std::to_string(hi));
}

int Pitch(const std::string& name, bool drums, const std::string& where) {
  if (drums) {
    const auto it = kDrums.find(name);
    if (it != kDrums.end()) return it->second;
  }
  static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  if (name.size() < 2 || name[0] < 'a' || name[0] > 'g') {
    throw std::runtime_error(where + ": '" + name + "' is not a note");
  }
  int key = kSteps[name[0] - 'a'];
  size_t i = 1;
  if (name[i] == '#')
    ++key, ++i;
  else if (name[i] == 'b' && i + 1 < name.size())
    --key, ++i;
  const int octave = Int(name.substr(i), where, -1, 9);
  key += (octave + 1) * 12;
  if (key < 0 || key > 127) throw std::runtime_error(where + ": '" + name + "' is out of range");
  return key;
}

int Length(const std::string& text, const std::string& where) {
  std::string digits = text;
  bool dotted = false, triplet = false;
  while (!digits.empty() && (digits.back() == '.' || digits.back() == 't')) {
    (digits.back() == '.' ? dotted : triplet) = true;
    digits.pop_back();
  }
  const int n = Int(digits, where, 1, 32);
  if (kDivision * 4 % n != 0) throw std::runtime_error(where + ": no note length /" + text);
  int ticks = kDivision * 4 / n;
  if (dotted) ticks += ticks / 2;
  if (triplet) ticks = ticks * 2 / 3;
  return ticks;
}

// One bar of tokens; returns its notes and checks that it fills the bar exactly.
std::vector<Note> ParseBar(const std::string& text, const Track& t, int& length, int barTicks,
                           const std::string& where) {
  std::vector<Note> notes;
  std::istringstream words(text);
  std::string token;
  int tick = 0;
  const bool drums = t.channel == 10;
  while (words >> token) {
    const size_t slash = token.find('/');
    std::string pitches = token.substr(0, slash);
    if (slash != std::string::npos) length = Length(token.substr(slash + 1), where);
    int velocity = t.velocity;
    while (!pitches.empty() && (pitches.back() == '!' || pitches.back() == '?')) {
      velocity += pitches.back() == '!' ? 18 : -18;
      pitches.pop_back();
    }
    velocity = std::clamp(velocity, 1, 127);
    if (pitches != "r") {
      std::istringstream chord(pitches);
      std::string one;
      while (std::getline(chord, one, '+')) {
        // Drums ring by themselves; other notes leave a small gap so repeated notes are heard.
        const int sounding = drums ? std::min(length, kDivision / 4) : length - length / 16;
        notes.push_back({tick, sounding, Pitch(one, drums, where), velocity});
      }
    }
    tick += length;
  }
  if (tick != barTicks) {
    throw std::runtime_error(where + ": a bar of track " + t.name + " lasts " +
                             std::to_string(tick) + " ticks instead of " +
                             std::to_string(barTicks));
  }
  return notes;
}

Track ParseTrackHeader(std::istringstream& words, const std::string& where) {
  Track t;
  if (!(words >> t.name)) throw std::runtime_error(where + ": track needs a name");
  std::string word;
  while (words >> word) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos) throw std::runtime_error(where + ": expected key=value");
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "channel")
      t.channel = Int(value, where, 1, 16);
    else if (key == "program")
      t.program = Int(value, where, 1, 128);
    else if (key == "volume")
      t.volume = Int(value, where, 0, 127);
    else if (key == "pan")
      t.pan = Int(value, where, 0, 127);
    else if (key == "velocity")
      t.velocity = Int(value, where, 1, 127);
    else if (key == "reverb")
      t.reverb = Int(value, where, 0, 127);
    else
      throw std::runtime_error(where + ": unknown track key " + key);
  }
  return t;
}

Score ParseScore(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read score " + path);
  Score s;
  std::string line, section;
  int lineNo = 0, length = kDivision;
  while (std::getline(in, line)) {
    ++lineNo;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
        line.resize(i);
        break;
      }
    }
    const std::string where = path + ":" + std::to_string(lineNo);
    std::istringstream words(line);
    std::string head;
    if (!(words >> head)) continue;
    if (head[0] == '|') {
      if (s.tracks.empty() || section.empty()) {
        throw std::runtime_error(where + ": bars must follow a track and a section");
      }
      Track& t = s.tracks.back();
      std::istringstream bars(line.substr(line.find('|') + 1));
      std::string bar;
      while (std::getline(bars, bar, '|')) {
        if (bar.find_first_not_of(" \t\r") == std::string::npos) continue;
        t.sections[section].push_back(ParseBar(bar, t, length, s.BarTicks(), where));
      }
    } else if (head == "tempo") {
      std::string v;
      words >> v;
      s.tempo = Int(v, where, 30, 300);
    } else if (head == "time") {
      std::string v;
      words >> v;
      const size_t slash = v.find('/');
      if (slash == std::string::npos) throw std::runtime_error(where + ": time N/M");
      s.beats = Int(v.substr(0, slash), where, 1, 16);
      s.unit = Int(v.substr(slash + 1), where, 1, 16);
      if (s.unit != 2 && s.unit != 4 && s.unit != 8)
        throw std::runtime_error(where + ": unit 2, 4 or 8");
    } else if (head == "form") {
      std::string name;
      while (words >> name) s.form.push_back(name);
    } else if (head == "track") {
      s.tracks.push_back(ParseTrackHeader(words, where));
      section.clear();
      length = kDivision;
    } else if (head == "section") {
      if (s.tracks.empty() || !(words >> section)) {
        throw std::runtime_error(where + ": section NAME inside a track");
      }
    } else {
      throw std::runtime_error(where + ": unknown statement " + head);
    }
  }
  if (s.form.empty() || s.tracks.empty())
    throw std::runtime_error(path + ": needs a form and tracks");
  return s;
}

void PutVar(std::vector<uint8_t>& b, uint32_t v) {
  uint8_t bytes[5];
  int n = 0;
  do {
    bytes[n++] = static_cast<uint8_t>(v & 0x7F);
    v >>= 7;
  } while (v);
  while (n-- > 0) b.push_back(static_cast<uint8_t>(bytes[n] | (n ? 0x80 : 0)));
}
// MIDI files are big-endian, unlike the game's own files.
void PutBigEndian32(std::vector<uint8_t>& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}
void PutMeta(std::vector<uint8_t>& b, uint8_t type, const std::vector<uint8_t>& data) {
  b.push_back(0xFF);
  b.push_back(type);
  PutVar(b, static_cast<uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
}
void PutChunk(std::vector<uint8_t>& file, const char* tag, const std::vector<uint8_t>& body) {
  file.insert(file.end(), tag, tag + 4);
  PutBigEndian32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
}

struct Event {
  int tick;
  int order;  // at the same tick: set-up first, then note-offs, then note-ons
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> TrackChunk(std::vector<Event> events, int endTick) {
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::vector<uint8_t> body;
  int now = 0;
  for (const Event& e : events) {
    PutVar(body, static_cast<uint32_t>(e.tick - now));
    now = e.tick;
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
  }
  PutVar(body, static_cast<uint32_t>(std::max(0, endTick - now)));
  PutMeta(body, 0x2F, {});
  return body;
}

std::vector<uint8_t> Text(const std::string& s) {
  return {s.begin(), s.end()};
}

// A form entry: the section's name and its shift in semitones ("B-5": B, -5).
std::pair<std::string, int> FormEntry(const std::string& entry, const std::string& where) {
  const size_t sign = entry.find_first_of("+-", 1);
  if (sign == std::string::npos) return {entry, 0};
  return {entry.substr(0, sign), Int(entry.substr(sign + (entry[sign] == '+')), where, -24, 24)};
}

}  // namespace

std::vector<uint8_t> ComposeMidi(const std::string& scorePath) {
  Score s = ParseScore(scorePath);
  std::vector<int> shifts;
  for (std::string& entry : s.form) {
    const auto [name, shift] = FormEntry(entry, scorePath + ": form " + entry);
    entry = name;
    shifts.push_back(shift);
  }
  // Bars of each section: the longest any track gives it; tracks that give it must agree.
  std::map<std::string, size_t> sectionBars;
  for (const std::string& name : s.form) {
    size_t bars = 0;
    for (const Track& t : s.tracks) {
      const auto it = t.sections.find(name);
      if (it == t.sections.end()) continue;
      if (bars != 0 && it->second.size() != bars) {
        throw std::runtime_error(scorePath + ": section " + name + " has " +
                                 std::to_string(it->second.size()) + " bars in track " + t.name +
                                 " but " + std::to_string(bars) + " in an earlier track");
      }
      bars = it->second.size();
    }
    if (bars == 0) throw std::runtime_error(scorePath + ": section " + name + " has no bars");
    sectionBars[name] = bars;
  }
  int totalBars = 0;
  for (const std::string& name : s.form) totalBars += static_cast<int>(sectionBars[name]);
  // One quiet bar at the end lets the last notes ring out.
  const int endTick = (totalBars + 1) * s.BarTicks();

  std::vector<uint8_t> file;
  std::vector<uint8_t> header;
  PutBigEndian32(header,
                 (1u << 16) | static_cast<uint32_t>(s.tracks.size() + 1));  // type 1, tracks
  header.resize(6);
  header[4] = kDivision >> 8;
  header[5] = kDivision & 0xFF;
  PutChunk(file, "MThd", header);

  const uint32_t microsPerQuarter = 60000000u / static_cast<uint32_t>(s.tempo);
  std::vector<Event> conductor;
  conductor.push_back({0, 0, {}});
  PutMeta(conductor.back().bytes, 0x03, Text("Tempo"));
  conductor.push_back({0, 0, {}});
  PutMeta(conductor.back().bytes, 0x51,
          {static_cast<uint8_t>(microsPerQuarter >> 16),
           static_cast<uint8_t>(microsPerQuarter >> 8), static_cast<uint8_t>(microsPerQuarter)});
  int unitPower = 0;
  while ((1 << unitPower) < s.unit) ++unitPower;
  conductor.push_back({0, 0, {}});
  PutMeta(conductor.back().bytes, 0x58,
          {static_cast<uint8_t>(s.beats), static_cast<uint8_t>(unitPower), 24, 8});
  PutChunk(file, "MTrk", TrackChunk(conductor, endTick));

  for (const Track& t : s.tracks) {
    const uint8_t ch = static_cast<uint8_t>(t.channel - 1);
    std::vector<Event> ev;
    ev.push_back({0, 0, {}});
    PutMeta(ev.back().bytes, 0x03, Text(t.name));
    ev.push_back({0, 0, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(t.program - 1)}});
    ev.push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 7, static_cast<uint8_t>(t.volume)}});
    ev.push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 10, static_cast<uint8_t>(t.pan)}});
    ev.push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 91, static_cast<uint8_t>(t.reverb)}});
    int barStart = 0;
    for (size_t part = 0; part < s.form.size(); ++part) {
      const std::string& name = s.form[part];
      const int shift = t.channel == 10 ? 0 : shifts[part];
      const auto it = t.sections.find(name);
      if (it != t.sections.end()) {
        for (size_t bar = 0; bar < it->second.size(); ++bar) {
          const int base = barStart + static_cast<int>(bar) * s.BarTicks();
          for (const Note& n : it->second[bar]) {
            const uint8_t key = static_cast<uint8_t>(std::clamp(n.key + shift, 0, 127));
            ev.push_back(
                {base + n.tick,
                 2,
                 {static_cast<uint8_t>(0x90 | ch), key, static_cast<uint8_t>(n.velocity)}});
            ev.push_back({base + n.tick + n.length, 1, {static_cast<uint8_t>(0x80 | ch), key, 64}});
          }
        }
      }
      barStart += static_cast<int>(sectionBars[name]) * s.BarTicks();
    }
    PutChunk(file, "MTrk", TrackChunk(ev, endTick));
  }
  return file;
}

}  // namespace gen
