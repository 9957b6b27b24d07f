// The one synthesizer of the run: pieces in turn, once or round and round, and silence when
// closed. Needs the General MIDI soundfont (Debian: fluid-soundfont-gm).
#include "platform/midi_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
constexpr int kRate = 22050;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// One track: a program change and one note of `ticks` at 96 ticks a beat, 120 beats a minute
// (so 96 ticks are half a second).
std::vector<uint8_t> OneNote(uint8_t ticks) {
  constexpr uint8_t kTrackBytes = 15;
  return {'M',  'T', 'h', 'd',   0,    0,  0, 6, 0,           0,    0,    1, 0,
          96,   'M', 'T', 'r',   'k',  0,  0, 0, kTrackBytes, 0,    0xC0, 0, 0,
          0x90, 60,  110, ticks, 0x80, 60, 0, 0, 0xFF,        0x2F, 0};
}

class MidiSynthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kSoundFont)) GTEST_SKIP() << "no soundfont at " << kSoundFont;
    std::string why;
    ASSERT_TRUE(synth.Start(kSoundFont, kRate, &why)) << why;
  }
  // The loudness (RMS of both channels) of the next `seconds`.
  double Level(double seconds, float volume = 1.0f) {
    std::vector<int16_t> out(static_cast<size_t>(2 * seconds * kRate));
    synth.Render(out.data(), static_cast<int>(out.size() / 2), volume);
    double sum = 0;
    for (int16_t v : out) sum += double(v) * v;
    return std::sqrt(sum / static_cast<double>(out.size()));
  }

  vt::MidiSynth synth;
};

TEST_F(MidiSynthTest, PlaysTheShippedPiecesOneAfterAnother) {
  for (const char* piece : {"0.mid", "1.mid", "0.mid"}) {
    const std::vector<uint8_t> bytes = ReadFile(std::string(VERTUSHAN_DATA_DIR) + "/MIDI/" + piece);
    ASSERT_FALSE(bytes.empty()) << piece;
    ASSERT_TRUE(synth.Open(bytes, vt::ReadMidiNeeds(bytes))) << piece;
    EXPECT_EQ(Level(0.5), 0) << piece << " sounds before it is played";
    synth.Play(false);
    EXPECT_GT(Level(3), 300) << piece;
  }
  synth.Close();
  EXPECT_EQ(Level(0.5), 0) << "closing is silence at once";
}

TEST_F(MidiSynthTest, OnceOrRoundAndRound) {
  const std::vector<uint8_t> note = OneNote(48);  // a quarter of a second
  ASSERT_TRUE(synth.Open(note, vt::ReadMidiNeeds(note)));
  synth.Play(false);
  EXPECT_GT(Level(0.25), 100);
  Level(3);  // its tail dies away
  EXPECT_LT(Level(1), 5) << "played once";
  synth.Play(false);  // ended: from the beginning again
  EXPECT_GT(Level(0.25), 100);
  Level(3);

  synth.Play(true);
  Level(3);
  EXPECT_GT(Level(0.6), 100) << "still coming round";
  synth.SetRepeats(false);  // the pass under way is the last
  Level(3);
  EXPECT_LT(Level(1), 5);
}

TEST_F(MidiSynthTest, RepeatsSwitchedOffBeforeThePieceBeginsStillPlayItOnce) {
  const std::vector<uint8_t> note = OneNote(48);
  ASSERT_TRUE(synth.Open(note, vt::ReadMidiNeeds(note)));
  synth.Play(true);
  synth.SetRepeats(false);
  EXPECT_GT(Level(0.25), 100);
}

TEST_F(MidiSynthTest, VolumeScalesTheMusicAndZeroIsSilence) {
  const std::vector<uint8_t> bytes = ReadFile(std::string(VERTUSHAN_DATA_DIR) + "/MIDI/0.mid");
  ASSERT_TRUE(synth.Open(bytes, vt::ReadMidiNeeds(bytes)));
  synth.Play(false);
  const double full = Level(2);
  ASSERT_TRUE(synth.Open(bytes, vt::ReadMidiNeeds(bytes)));
  synth.Play(false);
  EXPECT_NEAR(Level(2, 0.5f), full / 2, full * 0.02);
  EXPECT_EQ(Level(1, 0.0f), 0);
}

}  // namespace
