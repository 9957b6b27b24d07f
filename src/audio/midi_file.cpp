/*
 * Checks that a music file is structurally whole MIDI and gathers the channels and bank/program
 * pairs its tracks use. ReadMusicFile loads the bytes and turns either kind of failure into a
 * message for the player; CheckMusicFile runs the same path and drops the bytes. ReadMidiNeeds
 * repeats the structure check first, because its chunk walk takes every length as already proven
 * to fit the buffer.
 */
#include "audio/midi_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/cp1251.h"
#include "engine/files.h"
#include "engine/text_catalogue.h"

namespace vt {
namespace {

// MIDI files store their numbers big-endian.
uint32_t GetBe32(const uint8_t* p) {
  // Widened before shifting: a byte promotes to signed int, where 0x80 or more shifted by 24 would
  // not fit.
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}
uint32_t GetBe16(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]);
}

}  // namespace

bool IsCompleteMidiFile(const std::vector<uint8_t>& bytes) {
  const size_t size = bytes.size();
  const uint8_t* b = bytes.data();
  if (size < 14 || std::memcmp(b, "MThd", 4) != 0) return false;
  const uint32_t headerLength = GetBe32(b + 4);
  // The 14-byte minimum above keeps size - 8 from wrapping; a header longer than 6 is accepted and
  // its extra bytes skipped.
  if (headerLength < 6 || headerLength > size - 8) return false;
  const uint32_t format = GetBe16(b + 8);
  const uint32_t tracks = GetBe16(b + 10);
  if (format > 2 || tracks == 0) return false;
  // Chunks follow one another; unknown ones are skipped, a cut one ends the file too early.
  size_t at = 8 + static_cast<size_t>(headerLength);
  uint32_t found = 0;
  while (found < tracks) {
    // at never passes size, so these subtractions cannot wrap, and a huge length is refused before
    // it is added.
    if (size - at < 8) return false;
    const size_t length = GetBe32(b + at + 4);
    if (length > size - at - 8) return false;
    if (std::memcmp(b + at, "MTrk", 4) == 0) ++found;
    at += 8 + length;
  }
  return true;
}

namespace {

// Reads a variable-length quantity; false when the track ends first.
bool ReadVarLength(const uint8_t* b, size_t end, size_t& at, uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (at >= end) return false;
    const uint8_t c = b[at++];
    // Seven bits per byte, high bit meaning more follow: 0x81 0x48 gives 1 * 128 + 72 = 200.
    value = value << 7 | (c & 0x7F);
    if ((c & 0x80) == 0) return true;
  }
  return false;  // longer than the format allows
}

constexpr int kDrumChannel = 9;

// The program changes of one track, with the bank each channel had selected then.
void ScanTrack(const uint8_t* b, size_t at, size_t end, std::array<int, 16>& bank, MidiNeeds& out) {
  // Running status: an event that starts with a data byte reuses the last channel status.
  uint8_t status = 0;
  while (at < end) {
    uint32_t delta = 0;
    // A cut or malformed event ends this track's scan; what was gathered before it stays in out.
    if (!ReadVarLength(b, end, at, delta) || at >= end) return;
    uint8_t c = b[at];
    if (c == 0xFF) {  // meta event: type, length, data
      at += 2;
      uint32_t length = 0;
      // The skip of two may overshoot, so at > end is tested before end - at could wrap.
      if (at > end || !ReadVarLength(b, end, at, length) || length > end - at) return;
      at += length;
      continue;
    }
    if (c == 0xF0 || c == 0xF7) {  // system exclusive: length, data
      ++at;
      uint32_t length = 0;
      if (!ReadVarLength(b, end, at, length) || length > end - at) return;
      at += length;
      continue;
    }
    if (c & 0x80) {
      status = c;
      ++at;
    } else if (status == 0) {
      return;  // data with no status before it
    }
    const int kind = status & 0xF0;
    const int channel = status & 0x0F;
    // Program change and channel pressure carry one data byte, other channel messages two.
    const size_t size = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
    if (end - at < size) return;
    out.channels = static_cast<uint16_t>(out.channels | 1u << channel);
    // Controller 0 is the coarse bank select; it takes effect at the channel's next program
    // change.
    if (kind == 0xB0 && b[at] == 0) bank[static_cast<size_t>(channel)] = b[at + 1];
    if (kind == 0xC0) {
      // Drums get 128, above the 0..127 of a valid data byte, so kits stay apart from melodic
      // banks.
      const MidiInstrument used{channel == kDrumChannel ? 128 : bank[static_cast<size_t>(channel)],
                                b[at]};
      std::vector<MidiInstrument>& list = out.instruments;
      if (std::find(list.begin(), list.end(), used) == list.end()) list.push_back(used);
    }
    at += size;
  }
}

}  // namespace

MidiNeeds ReadMidiNeeds(const std::vector<uint8_t>& bytes) {
  MidiNeeds out;
  if (!IsCompleteMidiFile(bytes)) return out;
  const uint8_t* b = bytes.data();
  const uint32_t tracks = GetBe16(b + 10);
  size_t at = 8 + static_cast<size_t>(GetBe32(b + 4));
  std::array<int, 16> bank{};  // bank select is per channel, across the tracks of a piece
  for (uint32_t found = 0; found < tracks;) {
    const size_t length = GetBe32(b + at + 4);
    if (std::memcmp(b + at, "MTrk", 4) == 0) {
      ScanTrack(b, at + 8, at + 8 + length, bank, out);
      ++found;
    }
    at += 8 + length;
  }
  return out;
}

Outcome<> CheckMusicFile(const std::string& gameName) {
  const Outcome<std::vector<uint8_t>> bytes = ReadMusicFile(gameName);
  if (!bytes) return bytes.Failure();
  return {};
}

Outcome<std::vector<uint8_t>> ReadMusicFile(const std::string& gameName) {
  Outcome<std::vector<uint8_t>> bytes = ReadWholeFile(gameName);
  if (!bytes) {
    return Fail(Tr("Не удалось открыть музыку ") + Cp1251ToUtf8(gameName), bytes.Failure().reason);
  }
  if (!IsCompleteMidiFile(*bytes)) {
    return Fail(Tr("Музыку ") + Cp1251ToUtf8(gameName) +
                    Tr(" нельзя сыграть: файл повреждён или это не MIDI."),
                gameName + ": not a complete MIDI file");
  }
  return bytes;
}

}  // namespace vt
