// The shipped effects and music, as the generator wrote them into the data directory.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/midi_file.h"

namespace {

// A file that cannot be opened gives an empty vector, which the callers' size or content checks
// then turn into a failure.
std::vector<uint8_t> ReadData(const std::string& relative) {
  std::ifstream f(std::string(VERTUSHAN_DATA_DIR) + "/" + relative, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)),
                              std::istreambuf_iterator<char>());
}

// Little-endian number of up to 4 bytes, taken from the last byte down: 34 12 gives 0x1234.
// Reading past the end throws from at(), which fails the test.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b.at(at + static_cast<size_t>(i));
  return v;
}
// The big-endian counterpart, for MIDI files: 12 34 gives 0x1234.
uint32_t Be(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | b.at(at + static_cast<size_t>(i));
  return v;
}
// Unlike the number readers this has no bounds check, so the caller must know that 4 bytes follow.
std::string Tag(const std::vector<uint8_t>& b, size_t at) {
  return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
}

class ShippedEffect : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedEffect, IsShortSixteenBitPcmBelowFullScaleWithoutSilentEnds) {
  const std::vector<uint8_t> b = ReadData(std::string("sound/") + GetParam());
  ASSERT_GT(b.size(), 44u) << GetParam();
  ASSERT_EQ(Tag(b, 0), "RIFF");
  ASSERT_EQ(Tag(b, 8), "WAVE");
  // The RIFF size leaves out its own tag and size field, 8 bytes together.
  EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
  uint32_t rate = 0, channels = 0, bits = 0, format = 0;
  size_t data = 0, dataSize = 0;
  // Walks the chunks instead of assuming fixed offsets, since others may stand before or between
  // the two wanted. Offsets inside a chunk count from its tag, so its body begins at 8.
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = Le(b, at + 4, 4);
    if (Tag(b, at) == "fmt ") {
      format = Le(b, at + 8, 2);
      channels = Le(b, at + 10, 2);
      rate = Le(b, at + 12, 4);
      bits = Le(b, at + 22, 2);
    } else if (Tag(b, at) == "data") {
      data = at + 8;
      dataSize = size;
    }
    // Chunks are padded to an even length that the size does not include: a size of 5 moves on by
    // 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  ASSERT_EQ(format, 1u);
  ASSERT_EQ(bits, 16u);
  EXPECT_TRUE(rate == 22050 || rate == 44100) << rate;
  ASSERT_NE(data, 0u);
  // Keeps the sample loop below inside the file.
  ASSERT_LE(data + dataSize, b.size());
  // Two bytes a sample and one sample a channel in each frame: 44100 bytes of mono make 22050
  // frames, one second at 22050 Hz.
  const size_t frames = dataSize / 2 / channels;
  const double seconds = static_cast<double>(frames) / rate;
  EXPECT_GE(seconds, 0.05);
  EXPECT_LE(seconds, 2.0);

  std::vector<int> samples;
  for (size_t i = 0; i < dataSize / 2; ++i) {
    // The cast restores the sign: 0xFFFF becomes -1, not 65535.
    samples.push_back(static_cast<int16_t>(Le(b, data + 2 * i, 2)));
  }
  int peak = 0;
  for (int s : samples) peak = std::max(peak, std::abs(s));
  EXPECT_LT(peak, 32000) << "clips";
  EXPECT_GT(peak, 8000) << "too quiet to hear over the music";
  // Trimmed: the first and last 5 ms already carry sound.
  const size_t edge = rate / 200;
  auto loudest = [&](size_t from, size_t to) {
    int m = 0;
    for (size_t i = from; i < to; ++i) m = std::max(m, std::abs(samples[i]));
    return m;
  };
  // The start must exceed a thousandth of the peak, so a peak of 20000 needs more than 20 there;
  // the end only has to be non-zero, which leaves room for a fade.
  EXPECT_GT(loudest(0, edge), peak / 1000);
  EXPECT_GT(loudest(samples.size() - edge, samples.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Items, ShippedEffect,
                         ::testing::Values("clik.wav", "explode1.wav", "explode2.wav",
                                           "explode3.wav", "monster1.wav", "monster2.wav",
                                           "monster3.wav"));

// What a reader of a Standard MIDI File would find in one.
struct MidiSummary {
  // The declared count comes from the header and the found one from walking the tracks, so a lost
  // track shows as a difference.
  uint32_t format = 0, declaredTracks = 0, foundTracks = 0, division = 0;
  double seconds = 0;
  int drumNotes = 0, notes = 0, loudNotes = 0;
  std::map<int, int> programs;  // channel -> program
  // One entry a note, repeats included; channels count from 0 here, so the drums are on 9.
  std::vector<int> noteChannels;
  std::set<int> leadPitches;  // keys played on channel 1, where every piece has its tune
};

// Seven bits a byte, highest first, with the top bit set on all but the last: 83 60 gives 3 * 128
// + 96 = 480. Moves `at` past the number.
uint32_t VarLen(const std::vector<uint8_t>& b, size_t& at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const uint8_t c = b.at(at++);
    v = v << 7 | (c & 0x7F);
    if (!(c & 0x80)) return v;
  }
  ADD_FAILURE() << "variable-length number longer than 4 bytes";
  return v;
}

// Walks every track once, gathering notes and tempo changes, then turns ticks into seconds. The
// checks are EXPECT because ASSERT cannot be used in a function that returns a value, so reading
// goes on after a mismatch.
MidiSummary ReadMidi(const std::vector<uint8_t>& b) {
  MidiSummary m;
  EXPECT_EQ(Tag(b, 0), "MThd");
  EXPECT_EQ(Be(b, 4, 4), 6u);
  m.format = Be(b, 8, 2);
  m.declaredTracks = Be(b, 10, 2);
  m.division = Be(b, 12, 2);
  std::map<uint32_t, uint32_t> tempoAt;  // tick -> microseconds a quarter
  uint32_t lastTick = 0;
  for (size_t at = 14; at + 8 <= b.size();) {
    EXPECT_EQ(Tag(b, at), "MTrk");
    const size_t end = at + 8 + Be(b, at + 4, 4);
    EXPECT_LE(end, b.size());
    ++m.foundTracks;
    size_t p = at + 8;
    uint32_t tick = 0;
    uint8_t status = 0;
    bool ended = false;
    while (p < end && !ended) {
      tick += VarLen(b, p);
      // Running status: a byte without the top bit is already data, and the previous status still
      // applies.
      if (b.at(p) & 0x80) status = b.at(p++);
      const int kind = status & 0xF0, channel = status & 0x0F;
      if (status == 0xFF) {
        const uint8_t type = b.at(p++);
        const uint32_t len = VarLen(b, p);
        // Keyed by tick, so changes from different tracks fall into one time order; each track
        // counts its ticks from 0 again.
        if (type == 0x51) tempoAt[tick] = Be(b, p, 3);
        if (type == 0x2F) ended = true;
        p += len;
      } else if (status == 0xF0 || status == 0xF7) {
        // The right side is evaluated first, so p already stands behind the length bytes when the
        // length is added.
        p += VarLen(b, p);
      } else if (kind == 0xC0 || kind == 0xD0) {
        // Program change and channel pressure carry one data byte, the other channel messages two.
        if (kind == 0xC0) m.programs[channel] = b.at(p);
        p += 1;
      } else {
        // A note-on with velocity 0 is a note-off and must not be counted.
        if (kind == 0x90 && b.at(p + 1) > 0) {
          ++m.notes;
          if (b.at(p + 1) > 110) ++m.loudNotes;
          if (channel == 9) ++m.drumNotes;
          m.noteChannels.push_back(channel);
          if (channel == 0) m.leadPitches.insert(b.at(p));
        }
        p += 2;
      }
    }
    EXPECT_TRUE(ended) << "track without end-of-track";
    lastTick = std::max(lastTick, tick);
    // Goes by the declared length, wherever the end-of-track event stood.
    at = end;
  }
  // Seconds to the last event through the tempo map (120 a minute until the first tempo).
  uint32_t from = 0, micros = 500000;
  // Each stretch is timed with the tempo in force before the change. With 480 ticks a quarter, 960
  // ticks at 500000 and 960 more at 250000 give 1.0 + 0.5 seconds. The product is taken in double,
  // as it would overflow 32 bits.
  for (const auto& [tick, tempo] : tempoAt) {
    if (tick > lastTick) break;
    m.seconds += static_cast<double>(tick - from) * micros / m.division / 1e6;
    from = tick;
    micros = tempo;
  }
  m.seconds += static_cast<double>(lastTick - from) * micros / m.division / 1e6;
  return m;
}

class ShippedPiece : public ::testing::TestWithParam<int> {};

// A piece must outlast a level's usual play without repeating (it plays once), and its tune
// must wander through more than a handful of keys.
TEST_P(ShippedPiece, IsTwoAndAHalfMinutesOfGeneralMidiWithDrumsAtModerateLevels) {
  const std::vector<uint8_t> b = ReadData("MIDI/" + std::to_string(GetParam()) + ".mid");
  ASSERT_GT(b.size(), 14u);
  const MidiSummary m = ReadMidi(b);
  EXPECT_EQ(m.format, 1u);
  EXPECT_EQ(m.foundTracks, m.declaredTracks);
  EXPECT_GE(m.foundTracks, 3u);
  EXPECT_EQ(m.division & 0x8000, 0u) << "ticks a quarter, not frames";
  EXPECT_GE(m.seconds, 150.0);
  EXPECT_GE(m.leadPitches.size(), 18u);
  EXPECT_LE(m.seconds, 300.0);
  EXPECT_GT(m.drumNotes, 0) << "drums belong on channel 10";
  // A melodic channel without a program change would fall back to the default instrument; the drum
  // channel needs none.
  for (int channel : m.noteChannels) {
    if (channel != 9) {
      EXPECT_TRUE(m.programs.count(channel)) << "channel " << channel + 1;
    }
  }
  // Fewer than one note in twenty may be loud: of 1000 notes, 49 pass and 50 fail.
  EXPECT_LT(m.loudNotes * 20, m.notes) << "the effects must stay audible over the music";
}

// The synthesizer holds a piece's instruments on the channels the piece leaves alone, so that
// none is read from the soundfont while the piece plays: they must fit.
TEST_P(ShippedPiece, InstrumentsFitTheChannelsItLeavesFree) {
  const vt::MidiNeeds needs =
      vt::ReadMidiNeeds(ReadData("MIDI/" + std::to_string(GetParam()) + ".mid"));
  EXPECT_FALSE(needs.instruments.empty());
  // The set bits are the channels in use: a piece on 6 channels leaves room for 10 instruments.
  EXPECT_LE(needs.instruments.size(), 16u - std::bitset<16>(needs.channels).count());
}

// The range excludes its end, so the pieces are 0 to 5.
INSTANTIATE_TEST_SUITE_P(Pieces, ShippedPiece, ::testing::Range(0, 6));

}  // namespace
