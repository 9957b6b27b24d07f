// The sound devices' side of music files: the window's mixer and the headless runner's
// stand-in must refuse the same files, with the same words, before anything plays.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audio/midi_file.h"
#include "engine/files.h"
#include "headless/runner.h"
#include "platform/mixer_audio.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A small standard MIDI file: `tracks` announced, each holding one note and its end.
std::vector<uint8_t> Midi(int tracks) {
  std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<uint8_t>(tracks),
                            0,   96};
  const std::vector<uint8_t> events = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0};
  for (int t = 0; t < tracks; ++t) {
    b.insert(b.end(), {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(events.size())});
    b.insert(b.end(), events.begin(), events.end());
  }
  return b;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

struct MusicCase {
  const char* what;
  std::vector<uint8_t> bytes;  // empty: no file
  bool playable;
};

std::vector<MusicCase> MusicCases() {
  const std::vector<uint8_t> good = Midi(2);
  std::vector<uint8_t> alien = Midi(1);
  alien.insert(alien.begin() + 14, {'X', 'y', 'z', 'w', 0, 0, 0, 2, 7, 7});  // skipped
  std::vector<uint8_t> trailing = good;
  trailing.insert(trailing.end(), {0, 0, 0});
  std::vector<uint8_t> longHeader = Midi(1);
  longHeader[7] = 8;
  longHeader.insert(longHeader.begin() + 14, {0, 0});
  std::vector<uint8_t> badFormat = good;
  badFormat[9] = 3;
  std::vector<uint8_t> noTracks = Midi(0);
  return {
      {"two whole tracks", good, true},
      {"an unknown chunk between", alien, true},
      {"bytes after the last track", trailing, true},
      {"a longer header", longHeader, true},
      {"missing", {}, false},
      {"garbage", std::vector<uint8_t>(300, 0x5A), false},
      {"cut inside a track", std::vector<uint8_t>(good.begin(), good.end() - 5), false},
      {"cut inside a chunk header", std::vector<uint8_t>(good.begin(), good.begin() + 18), false},
      {"a track fewer than announced", std::vector<uint8_t>(good.begin(), good.begin() + 34),
       false},
      {"only the header", std::vector<uint8_t>(good.begin(), good.begin() + 14), false},
      {"no tracks announced", noTracks, false},
      {"format 3", badFormat, false},
      {"header length below 6",
       [] {
         std::vector<uint8_t> b = Midi(1);
         b[7] = 5;
         return b;
       }(),
       false},
  };
}

// Garbage or a cut file used to be taken by the window's device, then fail (or play nothing)
// in its loader without a word; the headless stand-in looked at the first four bytes only.
TEST(SoundDevices, RefuseTheSameMusicFilesWithTheSameWords) {
  TempDir dir;
  setenv("SDL_AUDIODRIVER", "dummy", 1);          // a device that opens anywhere and plays nowhere
  vt::MixerAudio mixer("/nonexistent/none.sf2");  // no soundfont: nothing is synthesised
  vt::headless::HeadlessAudio headless;
  int n = 0;
  for (const MusicCase& c : MusicCases()) {
    SCOPED_TRACE(c.what);
    const std::string name = "MIDI\\" + std::to_string(++n) + ".mid";
    if (!c.bytes.empty()) Write("MIDI/" + std::to_string(n) + ".mid", c.bytes);
    EXPECT_EQ(vt::IsCompleteMidiFile(c.bytes), c.playable);
    std::string mixerSaid, headlessSaid;
    const vt::Outcome<> mixerOpened = mixer.OpenMusic(name);
    if (mixerOpened) {
      mixer.PlayMusic();
    } else {
      mixerSaid = mixerOpened.Failure().message;
    }
    headlessSaid = headless.OpenMusic(name).Message();
    EXPECT_EQ(mixerSaid.empty(), c.playable) << mixerSaid;
    EXPECT_EQ(mixerSaid, headlessSaid);
    if (!c.playable) {
      EXPECT_NE(mixerSaid.find(name), std::string::npos) << mixerSaid;
    }
  }
}

// A piece the mixer itself cannot load (here: no soundfont to synthesise it with) fails on the
// loader thread after OpenMusic has returned; the game must hear of it all the same.
TEST(SoundDevices, MixerHandsOverAPieceItFailedToLoadInTheBackground) {
  TempDir dir;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  vt::MixerAudio mixer("/nonexistent/none.sf2");
  if (!mixer.Open()) GTEST_SKIP() << "no audio device, not even the dummy one";
  Write("MIDI/3.mid", Midi(1));
  static_cast<void>(mixer.OpenMusic("MIDI\\3.mid"));  // what fails is told below
  mixer.PlayMusic();
  std::string failed;
  for (int wait = 0; wait < 500 && failed.empty(); ++wait) {
    failed = mixer.TakeUnplayableMusic();
    if (failed.empty()) SDL_Delay(10);
  }
  EXPECT_EQ(failed, "MIDI\\3.mid");
  EXPECT_EQ(mixer.TakeUnplayableMusic(), "") << "each failed load is handed over once";
}

}  // namespace
