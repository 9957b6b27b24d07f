#pragma once
// What every sound device asks of a music file before it tries to play it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/outcome.h"

namespace vt {

// A standard MIDI file whose header is sound and whose announced tracks are all there, each
// whole. Bytes after the last announced track are ignored, as players do.
bool IsCompleteMidiFile(const std::vector<uint8_t>& bytes);

// An instrument a piece asks for: a soundfont bank and program. The drum channel (10, number
// 9) asks bank 128, as General MIDI synthesizers read it.
struct MidiInstrument {
  int bank = 0;
  int program = 0;
  bool operator==(const MidiInstrument&) const = default;
  auto operator<=>(const MidiInstrument&) const = default;
};

// What a piece needs of a synthesizer: every instrument it selects with a program change (bank
// select followed per channel), each once, in order, and the channels it sends anything on.
struct MidiNeeds {
  std::vector<MidiInstrument> instruments;
  uint16_t channels = 0;  // bit c: channel c (0..15)
};
// Nothing for anything IsCompleteMidiFile refuses; a track cut inside an event ends that
// track's scan. Lets a synthesizer load the instruments before the piece plays.
MidiNeeds ReadMidiNeeds(const std::vector<uint8_t>& bytes);

// Reads the music file (game file name) and fails when it is missing or not a complete MIDI
// file, so that every device refuses the same files with the same words.
Outcome<> CheckMusicFile(const std::string& gameName);
// The same, returning the file's bytes.
Outcome<std::vector<uint8_t>> ReadMusicFile(const std::string& gameName);

}  // namespace vt
