// Pads in the headless runner, on the generated data: the script commands, a pad unplugged
// mid-walk and plugged back in, a tap between frames, a click that is not bound, and a whole
// game set up, played and left with a pad alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/keys.h"
#include "engine/pad_codes.h"
#include "headless/runner.h"
#include "replay/format.h"
#include "state/play_state.h"
#include "support/runner_json_check.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vt::headless::Command;
using vt::headless::ParseScript;
using vt::headless::Runner;
namespace pad = vt::pad;

// Feeds short text scripts to a headless runner and, between them, reads the live game to see what
// plugging, pressing and unplugging pads did to it. The first test only parses. The others build a
// Runner on a private copy of the data and keep calling RunScript on it, so a pad left attached, a
// stick left pushed or a screen left open carries over into the next script. Scripts number pads
// from 1, while the key codes checked in the bindings number them from 0.
TEST(RunnerPadScript, CommandsAndTheirErrors) {
  std::vector<Command> cmds;
  ASSERT_EQ(ParseScript("pad 2 attach  Wireless Pad (2)  \n"
                        "PAD 8 button DPLEFT Down\n"
                        "pad 1 axis righttrigger -32768\n"
                        "pad 3 detach\n"
                        "pad 1 attach\n",
                        cmds),
            "");
  ASSERT_EQ(cmds.size(), 5u);
  // The commands share their fields: a holds the pad number as written, b the button or axis, c
  // the state or the axis value. An attach puts the pad's name in file, cut at both ends with its
  // inner spaces kept.
  EXPECT_EQ(cmds[0].op, Command::Op::PadAttach);
  EXPECT_EQ(cmds[0].a, 2);
  EXPECT_EQ(cmds[0].file, "Wireless Pad (2)");
  EXPECT_EQ(cmds[1].op, Command::Op::PadButton);
  EXPECT_EQ(cmds[1].b, 13);  // dpleft
  EXPECT_EQ(cmds[1].c, 1);
  EXPECT_EQ(cmds[2].op, Command::Op::PadAxis);
  EXPECT_EQ(cmds[2].b, 5);
  EXPECT_EQ(cmds[2].c, -32768);
  EXPECT_EQ(cmds[3].op, Command::Op::PadDetach);
  EXPECT_EQ(cmds[4].file, "");

  const char* const bad[] = {
      "pad\n",
      "pad 1\n",
      "pad 0 attach\n",
      "pad 9 attach\n",
      "pad x attach\n",
      "pad 1 plug\n",
      "pad 1 detach now\n",
      "pad 1 button a\n",
      "pad 1 button z down\n",
      "pad 1 button a sideways\n",
      "pad 1 button paddle1 down\n",  // SDL has it; the game does not
      "pad 1 axis leftz 0\n",
      "pad 1 axis leftx 32768\n",
      "pad 1 axis leftx -32769\n",
      "pad 1 axis leftx 1 2\n",
  };
  for (const char* script : bad) {
    cmds.clear();
    EXPECT_EQ(ParseScript(std::string("frames 1\n") + script, cmds).rfind("line 2: ", 0), 0u)
        << script;
  }
}

// GoogleTest makes a new fixture for each test, so no test sees bindings that another one saved.
// Runners are locals of the test body and are gone before dir is destroyed.
class RunnerPads : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(VERTUSHAN_DATA_DIR, dir.path() / "data", fs::copy_options::recursive);
  }
  std::string Data() const { return (dir.path() / "data").string(); }
  vt::Sprite& Pointer(Runner& r) { return *r.game().PointerSprite; }

  // Steers the pointer with pad 1's d-pad to within two pixels of (x, y), as a player does:
  // held while far, then nudged.
  void SteerTo(Runner& r, int x, int y) {
    for (int i = 0; i < 300; ++i) {
      const double dx = x - Pointer(r).X, dy = y - Pointer(r).Y;
      if (std::abs(dx) <= 2 && std::abs(dy) <= 2) return;
      std::vector<std::string> held;
      // With dx = 40 and dy = -1 only dpright is pressed. A difference of exactly 2 presses
      // nothing, in agreement with the return above, so a turn that gets this far holds at least
      // one button.
      if (dx > 2) held.push_back("dpright");
      if (dx < -2) held.push_back("dpleft");
      if (dy > 2) held.push_back("dpdown");
      if (dy < -2) held.push_back("dpup");
      std::string s;
      for (const std::string& b : held) s += "pad 1 button " + b + " down\n";
      s += "frames 1\n";
      // The releases run after the frame, and a far target's next turn presses again before
      // another frame, so no frame with the buttons up breaks off the steering.
      for (const std::string& b : held) s += "pad 1 button " + b + " up\n";
      // A frame without steering: the pointer starts slowly again.
      if (std::max(std::abs(dx), std::abs(dy)) <= 30) s += "frames 1\n";
      ASSERT_EQ(r.RunScript(s), "");
    }
    FAIL() << "the pointer did not reach (" << x << ", " << y << ")";
  }
  // Pad 1's A held for a frame, as a player's click.
  void PressA(Runner& r, int framesAfter) {
    // One frame sees A down and the rest see it up. framesAfter must cover what the click sets
    // off: callers give 90 to open the settings or the setup, and 1 where a single frame shows the
    // result.
    ASSERT_EQ(r.RunScript("pad 1 button a down\nframes 1\npad 1 button a up\nframes " +
                          std::to_string(framesAfter) + "\n"),
              "");
  }

  TempDir dir;
};

TEST_F(RunnerPads, PlugErrorsNameTheLineAndTheDumpListsThePads) {
  {
    Runner r(1, Data());
    EXPECT_EQ(r.RunScript("activate\npad 1 button a down\n"), "line 2: pad 1 is not plugged in");
  }
  {
    Runner r(1, Data());
    // Numbers go out in the order of plugging in: with no pad 1 there, the pad the script calls 2
    // gets number 1, and the script stops with an error.
    EXPECT_EQ(r.RunScript("pad 2 attach\n").rfind("line 1: pad 2 became pad 1", 0), 0u);
  }
  Runner r(1, Data());
  EXPECT_EQ(r.RunScript("pad 1 attach\npad 1 attach\n"), "line 2: pad 1 is plugged in already");
  const std::string out = (dir.path() / "d.json").string();
  // Pad 1 is still attached from the script that failed above, so this one does get number 2, and
  // detaching pad 1 is legal.
  ASSERT_EQ(r.RunScript("pad 2 attach Пульт «Б»\npad 1 detach\ndump " + out + "\n"), "");
  std::ifstream in(out, std::ios::binary);
  const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A detached pad keeps its name and loses only Attached; a number never used has an empty name.
  // The raw text is searched, so the Cyrillic name must stand there unescaped.
  EXPECT_NE(dump.find(R"("Pads": [
  {"Attached": false, "Name": "Headless pad 1"},
  {"Attached": true, "Name": "Пульт «Б»"},
  {"Attached": false, "Name": ""},)"),
            std::string::npos)
      << dump;
  jcheck::Value d;
  std::string err;
  ASSERT_TRUE(jcheck::Parse(dump, d, err)) << err;
  EXPECT_EQ(d.at("Pads").arr.size(), 8u);
}

// Through the menus by the mouse, to a campaign level with player 1 on pad 1.
const char* const kToPlayOnPad1 =
    "activate\npad 1 attach\nframes 3\nmouse 300 300\nbutton left tap\nframes 60\n"
    "mouse 135 130\nbutton left tap\nframes 90\n"  // key settings
    "mouse 150 255\nbutton left tap\nframes 2\n"   // player 1 takes a pad
    "key escape down\nframes 2\nkey escape up\nframes 60\n"
    "mouse 135 100\nbutton left tap\nframes 90\n"  // setup
    "mouse 90 110\nbutton left tap\nframes 3\n"    // slot 1
    "mouse 325 468\nbutton left tap\nframes 20\n"  // campaign
    "button left tap\nframes 60\n";                // the story clicked away

TEST_F(RunnerPads, UnpluggedMidWalkThePlayerStopsAndPluggedBackHeWalksAgain) {
  Runner r(5, Data());
  ASSERT_EQ(r.RunScript(kToPlayOnPad1), "");
  vt::Game& g = r.game();
  ASSERT_EQ(g.ScreenState, vt::Screen::ssPlay);
  ASSERT_EQ(g.KeyBindings[3], pad::Code(0, pad::Right));
  vt::PlayerSlotRecord& p1 = g.PlayerSlot[0];

  const int startX = p1.X;
  // The stick is not centred again: it stays at 32767 through the bomb and the 12 frames after it,
  // up to the detach.
  ASSERT_EQ(r.RunScript("pad 1 axis leftx 32767\nframes 8\n"), "");
  EXPECT_GT(p1.X, startX) << "the left stick walks";
  ASSERT_EQ(r.RunScript("pad 1 button a down\nframes 1\npad 1 button a up\n"), "");
  EXPECT_EQ(p1.BombsLeft, 0) << "A lays a bomb";
  // Pulled out with the stick still pushed.
  ASSERT_EQ(r.RunScript("frames 12\npad 1 detach\n"), "");
  // Read before any frame has run without the pad, so a single step in the ten that follow would
  // show.
  const int stoppedX = p1.X;
  ASSERT_EQ(r.RunScript("frames 10\n"), "");
  EXPECT_EQ(p1.X, stoppedX) << "the player stands still";
  EXPECT_EQ(p1.WalkCounter, 0);
  EXPECT_FALSE(g.Keyboard.IsDown(pad::Code(0, pad::Right)));

  // No axis command is given again. If the old push to the right came back with the pad, it would
  // work against this walk to the left.
  ASSERT_EQ(r.RunScript("pad 1 attach\npad 1 button dpleft down\nframes 8\n"), "");
  EXPECT_LT(p1.X, stoppedX) << "the same pad number, the same bindings";
  EXPECT_EQ(p1.Direction, vt::actLeft);
}

TEST_F(RunnerPads, AButtonTappedBetweenTwoFramesStillCounts) {
  Runner r(5, Data());
  ASSERT_EQ(r.RunScript(kToPlayOnPad1), "");
  vt::PlayerSlotRecord& p1 = r.game().PlayerSlot[0];
  ASSERT_EQ(p1.BombsLeft, 1);
  // Both commands come before the frame, and the press must still reach it. A keyboard key's down
  // and up written this way are gone before the frame looks, so pads behave differently here.
  ASSERT_EQ(r.RunScript("pad 1 button a down\npad 1 button a up\nframes 1\n"), "");
  EXPECT_EQ(p1.BombsLeft, 0);
}

TEST_F(RunnerPads, TheClickThatStartsCaptureIsNotBoundTheNextPressIs) {
  Runner r(5, Data());
  ASSERT_EQ(r.RunScript("activate\npad 1 attach\nframes 3\npad 1 button a down\npad 1 button a up\n"
                        "frames 60\nmouse 135 130\nbutton left tap\nframes 90\nmouse 150 110\n"),
            "");
  vt::Game& g = r.game();
  // The press opens the capture, and A stays down for all five frames; a button held since before
  // must not be taken as the new key.
  ASSERT_EQ(r.RunScript("pad 1 button a down\nframes 5\n"), "");
  EXPECT_EQ(g.ScreenState, vt::Screen::ssKeyCapture) << "A, held, is the click's";
  // Y goes down while A is still held, so the capture has to wait for a new press and not take any
  // button that is down.
  ASSERT_EQ(r.RunScript("pad 1 button y down\nframes 1\npad 1 button y up\npad 1 button a up\n"
                        "frames 1\n"),
            "");
  EXPECT_EQ(g.KeyBindings[0], pad::Code(0, pad::Y));
  EXPECT_EQ(g.ScreenState, vt::Screen::ssSettings);
  // B leaves the settings as Escape does.
  ASSERT_EQ(r.RunScript("pad 1 button b down\nframes 1\npad 1 button b up\nframes 1\n"), "");
  EXPECT_EQ(g.ScreenState, vt::Screen::ssMainMenu);
}

TEST_F(RunnerPads, AWholeGameIsSetUpPlayedAndLeftWithAPadAlone) {
  Runner r(11, Data());
  vt::Game& g = r.game();
  ASSERT_EQ(r.RunScript("activate\npad 1 attach\nframes 3\n"), "");
  PressA(r, 60);  // the splash
  ASSERT_EQ(g.ScreenState, vt::Screen::ssMainMenu);
  SteerTo(r, 135, 130);
  PressA(r, 90);
  ASSERT_EQ(g.ScreenState, vt::Screen::ssSettings);
  SteerTo(r, 150, 255);
  PressA(r, 1);
  ASSERT_EQ(g.KeyBindings[4], pad::Code(0, pad::A));
  ASSERT_EQ(r.RunScript("pad 1 button back down\nframes 1\npad 1 button back up\nframes 60\n"), "");
  ASSERT_EQ(g.ScreenState, vt::Screen::ssMainMenu);
  SteerTo(r, 135, 100);
  PressA(r, 90);
  ASSERT_EQ(g.ScreenState, vt::Screen::ssSetup);
  SteerTo(r, 90, 110);
  PressA(r, 3);
  ASSERT_EQ(g.PlayerSlot[0].Present, 1);
  SteerTo(r, 325, 468);
  PressA(r, 20);
  ASSERT_EQ(g.ScreenState, vt::Screen::ssStory);
  PressA(r, 60);
  ASSERT_EQ(g.ScreenState, vt::Screen::ssPlay);

  // Read with no button held, so the exact comparison below fails only if play moves the pointer.
  // In the menus the same dpright steered it.
  const double pointerX = Pointer(r).X;
  const int startX = g.PlayerSlot[0].X;
  ASSERT_EQ(r.RunScript("pad 1 button dpright down\nframes 10\npad 1 button dpright up\n"), "");
  EXPECT_GT(g.PlayerSlot[0].X, startX);
  EXPECT_EQ(Pointer(r).X, pointerX) << "in play the d-pad walks and leaves the pointer";
  PressA(r, 1);
  EXPECT_EQ(g.PlayerSlot[0].BombsLeft, 0);
  ASSERT_EQ(r.RunScript("pad 1 button back down\nframes 1\npad 1 button back up\nframes 30\n"), "");
  ASSERT_EQ(g.ScreenState, vt::Screen::ssLevelResult);
  PressA(r, 70);
  ASSERT_EQ(g.ScreenState, vt::Screen::ssMainMenu);
  SteerTo(r, 135, 220);  // "Выход": the bindings are saved and the game ends
  PressA(r, 1);
  EXPECT_TRUE(r.WindowClosed());
  // A second Game on the same host does not share g's bindings in memory, so what it shows must
  // have been loaded from what was saved on leaving.
  vt::Game saved(g.host, g.audio);
  vt::LoadKeyBindings(saved);
  EXPECT_EQ(saved.KeyBindings[0], pad::Code(0, pad::Up));
  EXPECT_EQ(saved.KeyBindings[4], pad::Code(0, pad::A));
}

// A replay holds what the pads did as the calls and the frames' input they made: a game
// played on a pad, pulled out and plugged back in, plays back to the same state.
TEST_F(RunnerPads, AGamePlayedOnAPadReplaysToTheSameState) {
  std::vector<uint8_t> file;
  uint64_t recorded = 0;
  {
    Runner r(8, Data());
    r.Record();
    ASSERT_EQ(r.RunScript(kToPlayOnPad1), "");
    ASSERT_EQ(r.game().ScreenState, vt::Screen::ssPlay);
    ASSERT_EQ(r.RunScript("pad 1 axis leftx 32767\nframes 8\npad 1 button a down\nframes 1\n"
                          "pad 1 button a up\npad 1 detach\nframes 5\npad 1 attach\n"
                          "pad 1 button dpup down\nframes 10\npad 1 button dpup up\n"
                          "pad 1 button back down\nframes 1\npad 1 button back up\nframes 30\n"
                          "pad 1 button dpleft down\nframes 6\npad 1 button dpleft up\n"
                          "pad 1 button a down\nframes 1\npad 1 button a up\nframes 70\n"),
              "");
    ASSERT_EQ(r.game().ScreenState, vt::Screen::ssMainMenu);
    recorded = vt::PlayStateHash(r.game());
    file = r.RecordedFile();
  }
  const vt::Outcome<vt::replay::Replay> read =
      vt::replay::ReadReplay(file, vt::KeyboardState::kCodeCount);
  ASSERT_TRUE(read) << read.Message();
  const vt::replay::Replay& replay = *read;
  // No seed and no pad commands are given here: the replay has to bring everything that the
  // recorded run, made with seed 8, depended on.
  Runner player(std::nullopt, Data());
  std::string log;
  EXPECT_EQ(player.PlayReplay(replay, true, log), "") << log;
  EXPECT_EQ(vt::PlayStateHash(player.game()), recorded);
  EXPECT_EQ(log.find("differs"), std::string::npos) << log;
}

}  // namespace
