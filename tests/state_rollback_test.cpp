// The two pieces of going back a few frames that need no network: the states kept in a ring,
// and the sound gate that keeps frames run again from being heard twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play_fixture.h"
#include "state/kept_state.h"
#include "state/play_state.h"
#include "state/sound_gate.h"

namespace vt::testing {
namespace {

class KeptStateTest : public PlayTest {};

TEST_F(KeptStateTest, LoadGivesBackThePlayStateAndWhatFramesCarry) {
  StateRing ring(4);
  g.KeysPressed.Pressed('A');
  g.Comfort.playFrames = 7;
  ring.Keep(g, 10, 99);
  const std::vector<uint8_t> before = PlayStateBytes(g);

  for (int i = 0; i < 40; ++i) {
    g.Keyboard.Set(i % 20 < 10 ? kRight : kUp, true);
    PlayFrame(g);
    g.Keyboard.Clear();
  }
  g.StoryLines = {"a story line long enough to need storage of its own"};
  g.Sprites.At(3).X += 17;
  g.KeysPressed.Clear();
  g.Comfort.playFrames = 0;
  ASSERT_NE(PlayStateBytes(g), before);

  ASSERT_TRUE(ring.Load(10, g));
  EXPECT_EQ(PlayStateBytes(g), before);
  EXPECT_EQ(g.KeysPressed.Count(), 0u);  // the press waits for the next frame, as it did
  g.KeysPressed.FrameStarts();
  EXPECT_EQ(g.KeysPressed.Count(), 1u);
  EXPECT_EQ(g.Comfort.playFrames, 7);
  EXPECT_EQ(ring.Side(10), 99u);
  // The links still point into this game's own store.
  EXPECT_GE(g.Sprites.IndexOf(g.PlayerSlot[0].Sprite), 0);
}

TEST_F(KeptStateTest, TheRingForgetsTheOldestAndRefusesWhatItNeverKept) {
  StateRing ring(3);
  for (uint32_t f = 0; f < 5; ++f) {
    g.FrameCounter = static_cast<int32_t>(f);
    ring.Keep(g, f);
  }
  struct Row {
    uint32_t frame;
    bool kept;
  };
  for (const Row& r : {Row{0, false}, Row{1, false}, Row{2, true}, Row{4, true}, Row{5, false}}) {
    g.FrameCounter = -1;
    EXPECT_EQ(ring.Load(r.frame, g), r.kept) << r.frame;
    EXPECT_EQ(g.FrameCounter, r.kept ? static_cast<int32_t>(r.frame) : -1) << r.frame;
  }
  ring.Clear();
  EXPECT_FALSE(ring.Has(4));
}

// A device that says what reached it, in order.
class Listener : public AudioDevice {
 public:
  void LoadEffect(int, const std::string&) override {}
  void InitSound() override {}
  void PlayEffect(int item) override { heard.push_back("play " + std::to_string(item)); }
  void StopEffect(int item) override { heard.push_back("stop " + std::to_string(item)); }
  void OpenMusic(const std::string& name) override { heard.push_back("open " + name); }
  void PlayMusic() override { heard.push_back("music"); }
  std::vector<std::string> heard;
};

// What a frame asks: effects by number, "open X" and "music".
void Ask(SoundGate& gate, const std::vector<std::string>& calls) {
  for (const std::string& c : calls) {
    if (c == "music") {
      gate.PlayMusic();
    } else if (c.rfind("open ", 0) == 0) {
      gate.OpenMusic(c.substr(5));
    } else {
      gate.PlayEffect(std::stoi(c));
    }
  }
}

TEST(SoundGateTest, AFrameRunAgainIsHeardOnlyWhereItDiffers) {
  struct Case {
    const char* what;
    std::vector<std::string> first, again, heardAgain;
  };
  const Case cases[] = {
      {"the same effects", {"1", "4"}, {"4", "1"}, {}},
      {"an effect more", {"1"}, {"1", "2"}, {"play 2"}},
      {"an effect rolled away", {"1", "2"}, {"2"}, {"stop 1"}},
      {"twice the same, once now", {"3", "3"}, {"3"}, {"stop 3"}},
      {"the same music", {"open a.mid", "music"}, {"open a.mid", "music"}, {}},
      {"other music", {"open a.mid", "music"}, {"open b.mid", "music"}, {"open b.mid", "music"}},
      {"music begun only now", {}, {"open a.mid", "music"}, {"open a.mid", "music"}},
  };
  for (const Case& c : cases) {
    Listener device;
    SoundGate gate(device);
    gate.FrameBegins(5, false);
    Ask(gate, c.first);
    gate.FrameEnds();
    EXPECT_EQ(device.heard.size(), c.first.size()) << c.what;  // a first run is heard at once
    device.heard.clear();
    gate.FrameBegins(5, true);
    Ask(gate, c.again);
    gate.FrameEnds();
    EXPECT_EQ(device.heard, c.heardAgain) << c.what;
  }
}

TEST(SoundGateTest, OnlyTheFrameRunAgainIsSettledAndOutsideFramesAllPasses) {
  Listener device;
  SoundGate gate(device);
  gate.PlayEffect(0);  // a click between frames, before any frame is told
  gate.FrameBegins(1, false);
  Ask(gate, {"1"});
  gate.FrameBegins(2, false);  // the frame before ends by itself
  Ask(gate, {"2"});
  gate.FrameEnds();
  EXPECT_EQ(device.heard, (std::vector<std::string>{"play 0", "play 1", "play 2"}));
  device.heard.clear();
  // Frame 1 again, and a frame run "again" that was never heard is heard now.
  gate.FrameBegins(1, true);
  Ask(gate, {"1"});
  gate.FrameBegins(40, true);
  Ask(gate, {"5"});
  gate.FrameEnds();
  // Its second run is settled with what it heard: the first run's "1" and nothing more.
  gate.FrameBegins(1, true);
  gate.FrameEnds();
  EXPECT_EQ(device.heard, (std::vector<std::string>{"play 5", "stop 1"}));
}

}  // namespace
}  // namespace vt::testing
