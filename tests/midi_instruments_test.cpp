// The instruments a piece selects, read so the synthesizer can load them before it plays.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/midi_file.h"

namespace {

using vt::MidiInstrument;
using Bytes = std::vector<uint8_t>;

// A format-1 file of the given tracks (their event bytes, end-of-track added).
Bytes Midi(const std::vector<Bytes>& tracks) {
  // The header's length is 6, then come format 1, the track count and 96 ticks a beat. The count's
  // high byte is fixed at 0, so at most 255 tracks fit.
  Bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<uint8_t>(tracks.size()), 0, 96};
  for (Bytes t : tracks) {
    t.insert(t.end(), {0, 0xFF, 0x2F, 0});
    // Measured after the end-of-track event is added, because the chunk length must include it: 7
    // event bytes give 11, written high byte first as 0, 0, 0, 11.
    const uint32_t n = static_cast<uint32_t>(t.size());
    b.insert(b.end(),
             {'M', 'T', 'r', 'k', static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
              static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
    b.insert(b.end(), t.begin(), t.end());
  }
  return b;
}

TEST(MidiInstruments, ProgramChangesWithTheirBanks) {
  struct Case {
    const char* what;
    // Each event starts with its delta time. In the cut case the 0 added by Midi() serves as the
    // missing velocity, 0xFF 0x2F then reads as a delta time, and the last 0 is a note without
    // velocity.
    std::vector<Bytes> tracks;
    // Bank, then program, in the order first met; a pair selected again on another channel is not
    // repeated.
    std::vector<MidiInstrument> want;
  } cases[] = {
      {"one program", {{0, 0xC0, 12, 0, 0x90, 60, 100}}, {{0, 12}}},
      {"drums are bank 128", {{0, 0xC9, 0}}, {{128, 0}}},
      {"bank select comes first", {{0, 0xB1, 0, 1, 0, 0xC1, 5, 0, 0xC2, 5}}, {{1, 5}, {0, 5}}},
      {"each once, in order", {{0, 0xC0, 3, 0, 0xC1, 1}, {0, 0xC2, 3}}, {{0, 3}, {0, 1}}},
      {"running status", {{0, 0x90, 60, 100, 10, 62, 100, 0, 0xC3, 7}}, {{0, 7}}},
      {"meta and sysex skipped",
       {{0, 0xFF, 0x03, 3, 'C', 0xC0, 9, 0, 0xF0, 2, 0xC0, 8, 0, 0xC4, 40}},
       {{0, 40}}},
      {"bank per channel across tracks", {{0, 0xB2, 0, 8}, {0, 0xC2, 4}}, {{8, 4}}},
      {"a cut event ends the track", {{0, 0xC0, 1, 0, 0x90, 60}}, {{0, 1}}},
      {"data without status ends it", {{0, 60, 0xC0, 1}}, {}},
  };
  for (const Case& c : cases) {
    const Bytes file = Midi(c.tracks);
    ASSERT_TRUE(vt::IsCompleteMidiFile(file)) << c.what;
    EXPECT_EQ(vt::ReadMidiNeeds(file).instruments, c.want) << c.what;
  }
}

TEST(MidiInstruments, NothingFromWhatIsNotAWholeMidiFile) {
  Bytes cut = Midi({{0, 0xC0, 12}});
  // Leaves 4 of the 7 bytes the track declares. The program change is still there, so the empty
  // answer comes from the file being incomplete.
  cut.resize(cut.size() - 3);
  // Round brackets make 100 bytes of 0xC0; braces would make a list of two.
  for (const Bytes& b : {Bytes{}, Bytes(100, 0xC0), cut}) {
    const vt::MidiNeeds needs = vt::ReadMidiNeeds(b);
    EXPECT_TRUE(needs.instruments.empty());
    EXPECT_EQ(needs.channels, 0);
  }
}

TEST(MidiInstruments, ChannelsAnythingIsSentOn) {
  // Notes on 0 (running status) and 9, a controller on 15, a program change on 3; meta and
  // system exclusive events belong to no channel.
  const Bytes file = Midi({{0, 0x90, 60, 100, 10, 62, 100, 0, 0x99, 36, 90},
                           {0, 0xBF, 7, 100, 0, 0xC3, 1},
                           {0, 0xFF, 0x03, 1, 'x', 0, 0xF0, 1, 0xF7}});
  // One bit per channel, taken from the low half of the status byte: 0x99 sets bit 9. Together 1 +
  // 512 + 32768 + 8 = 33289.
  EXPECT_EQ(vt::ReadMidiNeeds(file).channels, (1 << 0) | (1 << 9) | (1 << 15) | (1 << 3));
}

}  // namespace
