// Sound effects: assets/sounds/<name>.txt describe a sound as layers of oscillators and noise
// with envelopes and pitch sweeps; each becomes sound/<name>.wav, 16-bit mono PCM.
//
// Source format, one statement a line, '#' starts a comment:
//   rate 22050                 samples per second (22050 or 44100)
//   peak 0.85                  the loudest sample after normalising, as a share of full scale
//   seed 7                     start of the noise generator (optional)
//   layer key=value ...        one sound source, all mixed together:
//     wave=sine|square|triangle|saw|noise|crackle
//     freq=F or F..G           pitch in Hz, swept exponentially from F to G over the layer;
//                              for noise it is the cut-off of a low-pass filter
//                              crackle: noise cut into random bursts of a few milliseconds,
//                              like debris and embers
//     start=S length=L         seconds
//     attack=A                 linear rise, seconds
//     decay=D                  exponential fall after the attack (time constant, seconds; 0: none)
//     level=V                  loudness of the layer before normalising
//     vibrato=R:D              R wobbles a second, D semitones deep
//     steps=N                  quantise the sweep into N steps (a stepped, cartoon glide)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/le_bytes.h"
#include "gen/audio.h"

namespace gen {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Samples quieter than this (share of full scale) at either end are cut off as silence.
constexpr double kSilence = 0.002;
constexpr double kEdgeFade = 0.004;  // seconds faded at each end of a layer, so it never clicks

struct Layer {
  std::string wave = "sine";
  double freqFrom = 440, freqTo = 440;
  double start = 0, length = 0.1;
  double attack = 0.002, decay = 0;
  double level = 1;
  double vibratoRate = 0, vibratoDepth = 0;
  int steps = 0;
};

struct SoundSource {
  int rate = 22050;
  double peak = 0.85;
  uint32_t seed = 1;
  std::vector<Layer> layers;
};

double Number(const std::string& text, const std::string& where) {
  try {
    size_t used = 0;
    const double v = std::stod(text, &used);
    if (used != text.size()) throw std::invalid_argument(text);
    return v;
  } catch (const std::exception&) {
    throw std::runtime_error(where + ": '" + text + "' is not a number");
  }
}

Layer ParseLayer(std::istringstream& words, const std::string& where) {
  Layer l;
  std::string word;
  while (words >> word) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos)
      throw std::runtime_error(where + ": expected key=value, got " + word);
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "wave") {
      if (value != "sine" && value != "square" && value != "triangle" && value != "saw" &&
          value != "noise" && value != "crackle") {
        throw std::runtime_error(where + ": unknown wave " + value);
      }
      l.wave = value;
    } else if (key == "freq") {
      const size_t dots = value.find("..");
      l.freqFrom = Number(value.substr(0, dots), where);
      l.freqTo = dots == std::string::npos ? l.freqFrom : Number(value.substr(dots + 2), where);
      if (l.freqFrom <= 0 || l.freqTo <= 0) throw std::runtime_error(where + ": freq must be > 0");
    } else if (key == "start") {
      l.start = Number(value, where);
    } else if (key == "length") {
      l.length = Number(value, where);
    } else if (key == "attack") {
      l.attack = Number(value, where);
    } else if (key == "decay") {
      l.decay = Number(value, where);
    } else if (key == "level") {
      l.level = Number(value, where);
    } else if (key == "vibrato") {
      const size_t colon = value.find(':');
      if (colon == std::string::npos) throw std::runtime_error(where + ": vibrato=RATE:DEPTH");
      l.vibratoRate = Number(value.substr(0, colon), where);
      l.vibratoDepth = Number(value.substr(colon + 1), where);
    } else if (key == "steps") {
      l.steps = static_cast<int>(Number(value, where));
    } else {
      throw std::runtime_error(where + ": unknown layer key " + key);
    }
  }
  if (l.length <= 0 || l.start < 0) throw std::runtime_error(where + ": bad start or length");
  return l;
}

SoundSource ParseSound(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read sound source " + path);
  SoundSource s;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string head;
    if (!(words >> head)) continue;
    const std::string where = path + ":" + std::to_string(lineNo);
    std::string value;
    if (head == "layer") {
      s.layers.push_back(ParseLayer(words, where));
      continue;
    }
    if (!(words >> value)) throw std::runtime_error(where + ": " + head + " needs a value");
    if (head == "rate") {
      s.rate = static_cast<int>(Number(value, where));
      if (s.rate != 22050 && s.rate != 44100)
        throw std::runtime_error(where + ": rate 22050 or 44100");
    } else if (head == "peak") {
      s.peak = Number(value, where);
      if (s.peak <= 0 || s.peak >= 1) throw std::runtime_error(where + ": peak must lie in (0, 1)");
    } else if (head == "seed") {
      s.seed = static_cast<uint32_t>(Number(value, where));
    } else {
      throw std::runtime_error(where + ": unknown statement " + head);
    }
  }
  if (s.layers.empty()) throw std::runtime_error(path + ": no layers");
  return s;
}

// A small generator of our own, so a sound is the same on every machine.
struct Noise {
  uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

double Oscillator(const std::string& wave, double phase) {
  const double p = phase - std::floor(phase);
  if (wave == "sine") return std::sin(2 * kPi * p);
  if (wave == "square") return p < 0.5 ? 1.0 : -1.0;
  if (wave == "saw") return 2 * p - 1;
  return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;  // triangle
}

void AddLayer(const Layer& l, int rate, Noise& noise, std::vector<double>& mix) {
  const size_t first = static_cast<size_t>(l.start * rate);
  const size_t count = static_cast<size_t>(l.length * rate);
  if (mix.size() < first + count) mix.resize(first + count, 0.0);
  double phase = 0, filtered = 0, filtered2 = 0, gate = 1;
  const size_t burst = static_cast<size_t>(rate) / 400;  // 2.5 ms
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    double along = t / l.length;
    if (l.steps > 1) along = std::floor(along * l.steps) / (l.steps - 1);
    along = std::min(along, 1.0);
    double freq = l.freqFrom * std::pow(l.freqTo / l.freqFrom, along);
    if (l.vibratoDepth != 0) {
      freq *= std::pow(2.0, l.vibratoDepth / 12 * std::sin(2 * kPi * l.vibratoRate * t));
    }
    double v;
    if (l.wave == "noise" || l.wave == "crackle") {
      if (l.wave == "crackle" && i % burst == 0) gate = noise.Next() > 0.35 ? 1.0 : 0.0;
      // Two one-pole low-passes in a row: dark enough for a rumble; the gain keeps dark noise
      // about as loud as bright noise.
      const double a = 1 - std::exp(-2 * kPi * freq / rate);
      filtered += a * (noise.Next() - filtered);
      filtered2 += a * (filtered - filtered2);
      v = gate * filtered2 / std::pow(std::max(a, 0.02), 0.75);
    } else {
      phase += freq / rate;
      v = Oscillator(l.wave, phase);
    }
    double env = t < l.attack ? t / l.attack : 1.0;
    if (l.decay > 0 && t >= l.attack) env = std::exp(-(t - l.attack) / l.decay);
    const double left = l.length - t;
    env *= std::min({1.0, t / kEdgeFade + 0.0, left / kEdgeFade});
    mix[first + i] += l.level * env * v;
  }
}

std::vector<int16_t> Render(const SoundSource& s) {
  std::vector<double> mix;
  Noise noise{s.seed};
  for (const Layer& l : s.layers) AddLayer(l, s.rate, noise, mix);
  double peak = 0;
  for (double v : mix) peak = std::max(peak, std::abs(v));
  if (peak == 0) throw std::runtime_error("the sound is silent");
  size_t begin = 0, end = mix.size();
  while (begin < end && std::abs(mix[begin]) / peak < kSilence) ++begin;
  while (end > begin && std::abs(mix[end - 1]) / peak < kSilence) --end;
  std::vector<int16_t> out;
  out.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) {
    out.push_back(static_cast<int16_t>(std::lround(mix[i] / peak * s.peak * 32767)));
  }
  return out;
}

using vt::Put16;
using vt::Put32;
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> SynthesizeWav(const std::string& sourcePath) {
  const SoundSource s = ParseSound(sourcePath);
  std::vector<int16_t> samples;
  try {
    samples = Render(s);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(sourcePath + ": " + e.what());
  }
  const double seconds = static_cast<double>(samples.size()) / s.rate;
  if (seconds < 0.05 || seconds > 2.0) {
    throw std::runtime_error(sourcePath + ": the sound lasts " + std::to_string(seconds) +
                             " s after trimming; keep it within 0.05 to 2 s");
  }
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> b;
  b.reserve(44 + dataBytes);
  PutTag(b, "RIFF");
  Put32(b, 36 + dataBytes);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono: effects are centred anyway
  Put32(b, static_cast<uint32_t>(s.rate));
  Put32(b, static_cast<uint32_t>(s.rate * 2));
  Put16(b, 2);
  Put16(b, 16);
  PutTag(b, "data");
  Put32(b, dataBytes);
  for (int16_t v : samples) Put16(b, static_cast<uint16_t>(v));
  return b;
}

}  // namespace gen
