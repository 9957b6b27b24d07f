// The sound steps of activation and the F9 key, against a device that logs every call.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/shell.h"
#include "audio/audio.h"
#include "engine/files.h"
#include "state/game.h"
#include "state/host.h"
#include "support/recording_host.h"

namespace {
using namespace vt;

// Logs calls in order; refuses to load the effect files named in `missing`.
class LogAudio : public RecordingAudio {
 public:
  Outcome<> LoadEffect(int item, const std::string& name) override {
    if (missing.count(name)) return Fail("Не удалось загрузить звук " + name);
    log.push_back("load " + std::to_string(item) + " " + name);
    return {};
  }
  void InitSound() override { log.push_back("init"); }
  Outcome<> OpenMusic(const std::string& name) override {
    if (name == missingMusic) return Fail("Не удалось открыть музыку " + name);
    log.push_back("open " + name);
    return {};
  }
  void PlayMusic() override { log.push_back("play"); }

  std::set<std::string> missing;
  std::string missingMusic;
  std::vector<std::string> log;
};

struct AudioActivation : ::testing::Test {
  RecordingHost host;
  LogAudio audio;
  Game g{host, audio};
};

const std::vector<std::string> kAllLoaded = {
    "load 0 sound\\clik.wav",     "load 1 sound\\explode1.wav", "load 2 sound\\explode2.wav",
    "load 3 sound\\explode3.wav", "load 4 sound\\monster1.wav", "load 5 sound\\monster2.wav",
    "load 6 sound\\monster3.wav"};

TEST_F(AudioActivation, LoadsEffectsInItemOrderThenInitialisesThenStartsTheStartUpPiece) {
  LoadSoundsAndStartMusic(g);
  std::vector<std::string> expected = kAllLoaded;
  expected.insert(expected.end(), {"init", "open MIDI\\0.mid", "play"});
  EXPECT_EQ(audio.log, expected);
  EXPECT_EQ(g.MusicFile, "MIDI\\0.mid");
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(AudioActivation, MissingEffectsAreReportedOnceAndTheRestStillWorks) {
  audio.missing = {"sound\\explode2.wav", "sound\\monster3.wav"};
  LoadSoundsAndStartMusic(g);
  std::vector<std::string> expected = {"load 0 sound\\clik.wav",     "load 1 sound\\explode1.wav",
                                       "load 3 sound\\explode3.wav", "load 4 sound\\monster1.wav",
                                       "load 5 sound\\monster2.wav", "init",
                                       "open MIDI\\0.mid",           "play"};
  EXPECT_EQ(audio.log, expected);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("explode2.wav"), std::string::npos);
  EXPECT_NE(host.errors[0].find("monster3.wav"), std::string::npos);
}

// A missing start-up piece used to cut the activation short before its play.
TEST_F(AudioActivation, MissingStartUpPieceIsReportedAndActivationStillFinishes) {
  audio.missingMusic = "MIDI\\0.mid";
  EXPECT_NO_THROW(LoadSoundsAndStartMusic(g));
  std::vector<std::string> expected = kAllLoaded;
  expected.insert(expected.end(), {"init", "play"});
  EXPECT_EQ(audio.log, expected);  // effects still play; only the music is missing
  EXPECT_EQ(g.MusicFile, "MIDI\\0.mid");
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("MIDI\\0.mid"), std::string::npos) << host.errors[0];
}

// Each piece is reported once per run, however it failed: when opened, or later while the
// device loaded it.
TEST_F(AudioActivation, AnUnplayablePieceIsReportedOncePerRun) {
  audio.missingMusic = "MIDI\\3.mid";
  g.MusicFile = "MIDI\\3.mid";
  OpenMusic(g);
  OpenMusic(g);
  audio.lateFailures = {"MIDI\\3.mid", "MIDI\\4.mid", "MIDI\\4.mid"};
  ReportUnplayableMusic(g);
  ReportUnplayableMusic(g);
  ASSERT_EQ(host.errors.size(), 2u);
  EXPECT_NE(host.errors[0].find("MIDI\\3.mid"), std::string::npos) << host.errors[0];
  EXPECT_NE(host.errors[1].find("MIDI\\4.mid"), std::string::npos) << host.errors[1];
  EXPECT_TRUE(audio.lateFailures.empty());
}

TEST_F(AudioActivation, F9MutesTheMusicAndBringsItBackWithoutTouchingThePiece) {
  LoadSoundsAndStartMusic(g);
  const std::vector<std::string> before = audio.log;
  KeyPressed(g, 120);
  EXPECT_TRUE(audio.musicMuted);
  KeyPressed(g, 120);
  EXPECT_FALSE(audio.musicMuted);
  EXPECT_EQ(audio.log, before);  // neither reopened nor restarted
}

}  // namespace
