// The headless runner: script checking, focus rules, determinism and the dump, run on the
// generated data directory (copied, so the runs cannot change it).
#include "headless/runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/runner_json_check.h"

namespace {

namespace fs = std::filesystem;
using vt::headless::Command;
using vt::headless::ParseScript;
using vt::headless::Runner;

// Runs scripts through the headless runner and checks their errors, the frames run, the pictures
// and the JSON dumps. Many tests go through Run, which makes a runner, plays one script and drops
// it, so what they check comes from files the script wrote; tests that look at the live game keep
// their own Runner. ReadFile and ParseDump turn those files into text and values. The event lists
// in a dump, such as effects, music and errors, hold what came since the dump before, so the place
// of a dump in a script matters.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

jcheck::Value ParseDump(const std::string& text) {
  jcheck::Value v;
  std::string err;
  // EXPECT and not ASSERT, since ASSERT can only leave a void function. After text that does not
  // parse, the caller goes on with whatever v holds.
  EXPECT_TRUE(jcheck::Parse(text, v, err)) << err;
  return v;
}

TEST(RunnerScript, ErrorsNameTheLineAndStopBeforeAnythingRuns) {
  const struct {
    const char* script;
    int line;
  } cases[] = {
      {"frames\n", 1},          {"# comment\n\nframes x\n", 3},
      {"activate\nfly 3\n", 2}, {"frames 1 2\n", 1},
      {"frames -1\n", 1},       {"activate\r\nframes 1\r\nkey 300 down\r\n", 3},
      {"key 0 down\n", 1},      {"key 65 sideways\n", 1},
      {"key 65\n", 1},          {"mouse 10\n", 1},
      {"mouse 1 y\n", 1},       {"button left\n", 1},
      {"button up down\n", 1},  {"activate now\n", 1},
      {"frames 1\ndump\n", 2},  {"frames 1\nscreenshot   # no name\n", 2},
  };
  for (const auto& c : cases) {
    // The data directory does not exist: a script error must be found before start-up.
    Runner r(1, "/nonexistent/vertushan-data");
    const std::string err = r.RunScript(c.script);
    EXPECT_EQ(err.rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
        << "script: " << c.script << "\nerror: " << err;
    // No frame may run even where good commands come first, as in the case that ends with key 300:
    // the whole script is checked before its first command.
    EXPECT_EQ(r.FramesRun(), 0);
  }
}

TEST(RunnerScript, ReadsNamesCommentsAndFileNames) {
  std::vector<Command> cmds;
  ASSERT_EQ(ParseScript("KEY esc Down # escape\n"
                        "  mouse -5 7\n"
                        "key F10 up\n"
                        "key z down\n"
                        "button MIDDLE up\n"
                        "dump out dir/a b.json  # spaces are kept\n"
                        "frames 0\n",
                        cmds),
            "");
  ASSERT_EQ(cmds.size(), 7u);
  EXPECT_EQ(cmds[0].op, Command::Op::KeyDown);
  EXPECT_EQ(cmds[0].a, 27);
  EXPECT_EQ(cmds[1].op, Command::Op::Mouse);
  EXPECT_EQ(cmds[1].a, -5);
  EXPECT_EQ(cmds[1].b, 7);
  EXPECT_EQ(cmds[2].op, Command::Op::KeyUp);
  EXPECT_EQ(cmds[2].a, 121);
  EXPECT_EQ(cmds[3].a, 'Z');
  EXPECT_EQ(cmds[4].op, Command::Op::ButtonUp);
  EXPECT_EQ(cmds[4].a, 2);
  EXPECT_EQ(cmds[5].op, Command::Op::Dump);
  // The comment and the spaces before it are cut while the inner spaces stay. The command also
  // remembers its script line, which errors found only while running need.
  EXPECT_EQ(cmds[5].file, "out dir/a b.json");
  EXPECT_EQ(cmds[5].line, 6);
  EXPECT_EQ(cmds[6].a, 0);
}

// Each test gets its own copy of the data directory and an output folder beside it.
class RunnerOnData : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time apart. A folder left over
    // under the same name is removed before the copy.
    root_ = fs::temp_directory_path() /
            ("vt_runner_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "out");
    fs::copy(VERTUSHAN_DATA_DIR, data(), fs::copy_options::recursive);
    cwd_ = fs::current_path();
  }
  void TearDown() override {
    // Checked here because the runners are locals of the tests: by now they have been destroyed
    // and must have left the data directory.
    EXPECT_EQ(fs::current_path(), cwd_) << "the runner must give the working directory back";
    fs::remove_all(root_);
  }
  fs::path data() const { return root_ / "data"; }
  // A relative name in a script lands in the data directory, as shots/s.bmp does below, so outputs
  // meant for the out folder are given with their whole path.
  std::string out(const std::string& name) const { return (root_ / "out" / name).string(); }

  // Runs a script on a fresh runner; returns its error.
  std::string Run(uint64_t seed, const std::string& script) {
    Runner r(seed, data().string());
    return r.RunScript(script);
  }

  fs::path root_;
  fs::path cwd_;
};

// Leaves the splash, opens the setup screen, switches slot 1 on and starts a campaign.
const char* const kToSetupAndStory =
    "activate\n"
    "frames 3\n"
    "mouse 300 300\n"
    "button left down\n"
    "button left up\n"
    "frames 60\n"
    "mouse 135 100\n"
    "button left down\n"
    "frames 2\n"
    "button left up\n"
    "frames 90\n"
    "mouse 90 110\n"
    "button left down\n"
    "button left up\n"
    "frames 3\n"
    "mouse 325 468\n"
    "button right down\n"
    "frames 2\n"
    "button right up\n"
    "frames 20\n";

TEST_F(RunnerOnData, SameSeedSameScriptGivesIdenticalDumpsAndPictures) {
  const std::string script = std::string(kToSetupAndStory);
  ASSERT_EQ(Run(42, script + "dump " + out("a.json") + "\nscreenshot " + out("a.bmp") + "\n"), "");
  ASSERT_EQ(Run(42, script + "dump " + out("b.json") + "\nscreenshot " + out("b.bmp") + "\n"), "");
  ASSERT_EQ(Run(43, script + "dump " + out("c.json") + "\n"), "");
  const std::string a = ReadFile(out("a.json"));
  // ReadFile gives an empty string for a file that is not there, and two such strings would
  // compare equal.
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == ReadFile(out("b.json"))) << "dumps of equal runs differ";
  EXPECT_TRUE(ReadFile(out("a.bmp")) == ReadFile(out("b.bmp"))) << "pictures of equal runs differ";
  // Characters and decor are drawn at random: another seed must show it.
  EXPECT_FALSE(a == ReadFile(out("c.json"))) << "the seed changes nothing";
}

TEST_F(RunnerOnData, DumpIsValidJsonWithEveryRecord) {
  ASSERT_EQ(Run(7, std::string(kToSetupAndStory) + "dump " + out("d.json") + "\n"), "");
  const jcheck::Value d = ParseDump(ReadFile(out("d.json")));
  ASSERT_EQ(d.type, jcheck::Value::Object);

  // The sizes are those of the whole arrays, with slots not in use counted: the script switches on
  // slot 1 alone, and PlayerSlot still has 4.
  const struct {
    const char* key;
    size_t size;
  } arrays[] = {{"KeyBindings", 20}, {"ArenaMap", 336},  {"PlayerSlot", 4},   {"EnemySlot", 51},
                {"BombSlot", 101},   {"FlameSlot", 201}, {"CrumbleSlot", 51}, {"ScrollLineY", 201},
                {"DecorPhase", 31},  {"MenuButtons", 5}, {"KeyButtons", 20},  {"FallingDecor", 31}};
  for (const auto& a : arrays) {
    EXPECT_EQ(d.at(a.key).type, jcheck::Value::Array) << a.key;
    EXPECT_EQ(d.at(a.key).arr.size(), a.size) << a.key;
  }
  const char* sprites[] = {"PointerSprite", "TilePreview", "GateSprite",  "PrizeSprite",
                           "ModeButton",    "StartButton", "ArenaSprite", "LogoSprite"};
  for (const char* s : sprites) {
    const jcheck::Value& sp = d.at(s);
    ASSERT_EQ(sp.type, jcheck::Value::Object) << s;
    for (const char* f : {"X", "Y", "Width", "Height", "Alpha", "AnimPos", "Pattern", "Picture"})
      EXPECT_NE(sp.find(f), nullptr) << s << "." << f;
  }
  EXPECT_EQ(d.at("PointerSprite").at("Picture").str, "ImageList 0");
  EXPECT_EQ(d.at("PointerSprite").at("X").num, 325);
  EXPECT_EQ(d.at("MenuButtons").arr[0].at("Y").num, 80) << "button 1 comes first";

  const jcheck::Value& p0 = d.at("PlayerSlot").arr[0];
  EXPECT_EQ(p0.at("Present").num, 1);
  EXPECT_EQ(p0.at("Character").at("Description").arr.size(), 3u);
  EXPECT_EQ(p0.at("PanelSprite").at("Picture").type, jcheck::Value::String);

  // The campaign start shows the opening story; the frame's texts are its lines.
  EXPECT_EQ(d.at("ScreenState").num, 6);
  ASSERT_FALSE(d.at("StoryLines").arr.empty());
  bool sawFps = false, sawStory = false;
  for (const jcheck::Value& t : d.at("Texts").arr) {
    sawFps |= t.at("text").str.rfind("FPS:", 0) == 0;
    // A blank line of the story proves nothing, so only lines with words may set sawStory; one of
    // them among the texts is enough.
    for (const jcheck::Value& line : d.at("StoryLines").arr)
      sawStory |= !line.str.empty() && t.at("text").str == line.str;
    EXPECT_EQ(t.at("color").type, jcheck::Value::Number);
    EXPECT_EQ(t.at("bold").type, jcheck::Value::Bool);
  }
  EXPECT_TRUE(sawFps);
  EXPECT_TRUE(sawStory);
  // Four presses, four clicks; the start-up music was opened and played.
  EXPECT_EQ(d.at("Effects").arr.size(), 4u);
  ASSERT_GE(d.at("Music").arr.size(), 2u);
  EXPECT_EQ(d.at("Music").arr[0].str, "open MIDI\\0.mid");
  EXPECT_TRUE(d.at("Errors").arr.empty());
}

TEST_F(RunnerOnData, NoFrameRunsWhileDeactivatedAndActivationRunsOnce) {
  ASSERT_EQ(Run(5,
                "activate\n"
                "frames 2\n"
                "button left down\n"
                "button left up\n"
                "frames 10\n"
                "dump " +
                    out("a.json") +
                    "\n"
                    "deactivate\n"
                    "frames 50\n"
                    "mouse 10 10\n"
                    "dump " +
                    out("b.json") +
                    "\n"
                    "activate\n"
                    "frames 1\n"
                    "dump " +
                    out("c.json") + "\n"),
            "");
  const jcheck::Value a = ParseDump(ReadFile(out("a.json")));
  const jcheck::Value b = ParseDump(ReadFile(out("b.json")));
  const jcheck::Value c = ParseDump(ReadFile(out("c.json")));
  // 2 + 10 frames run with the focus. The 50 asked for while deactivated add none, and one more
  // after the return makes 13.
  EXPECT_EQ(a.at("Frames").num, 12);
  EXPECT_EQ(b.at("Frames").num, 12);
  EXPECT_EQ(c.at("Frames").num, 13);
  EXPECT_EQ(a.at("ScreenState").num, 0) << "the click left the splash";
  EXPECT_EQ(b.at("FrameCounter").num, a.at("FrameCounter").num);
  EXPECT_EQ(c.at("FrameCounter").num, a.at("FrameCounter").num + 1);
  // The clock runs on while the window waits.
  EXPECT_EQ(b.at("Clock").num - a.at("Clock").num, 50 * 30);
  // Returning to the window plays no start-up music again.
  EXPECT_FALSE(a.at("Music").arr.empty());
  // Writing b.json emptied the list, so this one covers only the time since then, with the second
  // activate in it.
  EXPECT_TRUE(c.at("Music").arr.empty());
}

TEST_F(RunnerOnData, KeysReadUpAndReachNoHandlerWhileNotFocused) {
  Runner r(3, data().string());
  // A stays held from here to the "key A up" near the end. The focus decides only whether the game
  // sees it, so it reads down, up and down again without another key command.
  ASSERT_EQ(r.RunScript("activate\nframes 1\nkey A down\n"), "");
  EXPECT_TRUE(r.game().Keyboard.IsDown('A'));
  ASSERT_EQ(r.RunScript("deactivate\n"), "");
  EXPECT_FALSE(r.game().Keyboard.IsDown('A'));
  // F10 pressed elsewhere takes no screenshot.
  ASSERT_EQ(r.RunScript("key F10 down\nkey F10 up\n"), "");
  // The picture would go to the data directory under this name. The same key does make it once the
  // window is active again, which shows that its absence here is due to the focus.
  EXPECT_FALSE(fs::exists(data() / "screenshot0.bmp"));
  ASSERT_EQ(r.RunScript("activate\n"), "");
  EXPECT_TRUE(r.game().Keyboard.IsDown('A')) << "a key still held counts again";
  ASSERT_EQ(r.RunScript("key F10 down\nkey A up\n"), "");
  EXPECT_TRUE(fs::exists(data() / "screenshot0.bmp"));
  EXPECT_FALSE(r.game().Keyboard.IsDown('A'));
}

TEST_F(RunnerOnData, TapsBetweenFramesReachTheNextFrameAsInTheWindow) {
  const std::string toAbout =
      "activate\nframes 2\nbutton left down\nbutton left up\nframes 60\n"
      "mouse 135 190\nbutton left down\nframes 1\nbutton left up\nframes 20\n";
  // No frame runs between the mouse tap and held.json, so that dump shows the press alone; the
  // next frame lets the release through. The dump before it emptied the list of effects from the
  // clicks on the way, which leaves exactly one.
  ASSERT_EQ(Run(4, toAbout + "key escape tap\nframes 1\ndump " + out("tap.json") + "\n" +
                       "mouse 600 20\nbutton left tap\ndump " + out("held.json") +
                       "\nframes 1\ndump " + out("released.json") + "\n"),
            "");
  // A script's down and up are exact: the key is never down in a frame.
  ASSERT_EQ(Run(4, toAbout + "key escape down\nkey escape up\nframes 1\ndump " + out("exact.json") +
                       "\n"),
            "");
  EXPECT_EQ(ParseDump(ReadFile(out("exact.json"))).at("ScreenState").num, 2) << "still the credits";
  EXPECT_EQ(ParseDump(ReadFile(out("tap.json"))).at("ScreenState").num, 0) << "Escape was seen";
  const jcheck::Value held = ParseDump(ReadFile(out("held.json")));
  EXPECT_EQ(held.at("MouseHeld").num, 1) << "the tap's release waits for a frame";
  EXPECT_EQ(held.at("Effects").arr.size(), 1u) << "the press clicked";
  EXPECT_EQ(ParseDump(ReadFile(out("released.json"))).at("MouseHeld").num, 0);
}

TEST_F(RunnerOnData, ClosingTheWindowEndsTheRunButTheStateCanBeDumped) {
  ASSERT_EQ(Run(9,
                "activate\nframes 1\nkey F12 down\nframes 5\nbutton left down\n"
                "dump " +
                    out("z.json") + "\n"),
            "");
  // Closing ends the frames: the 5 asked for after F12 do not run and the later press is not
  // taken, yet RunScript returns no error and the dump is written.
  const jcheck::Value z = ParseDump(ReadFile(out("z.json")));
  EXPECT_EQ(z.at("WindowClosed").b, true);
  EXPECT_EQ(z.at("Frames").num, 1);
  EXPECT_EQ(z.at("MouseHeld").num, 0);
}

TEST_F(RunnerOnData, ErrorsOfEventsAreRecordedAndTheRunGoesOn) {
  // Without the click effect the activation reports it and still starts the sound and music.
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(data())) {
    // Matched without the first letter, so a capital there does not hide the file. With ec a
    // failed removal does not throw; the error count below would show it.
    if (e.path().filename().string().find("lik.wav") != std::string::npos) fs::remove(e.path(), ec);
  }
  ASSERT_EQ(Run(11,
                "activate\nframes 2\nbutton left down\nbutton left up\nframes 2\n"
                "dump " +
                    out("e1.json") + "\nframes 1\ndump " + out("e2.json") + "\n"),
            "");
  const jcheck::Value e1 = ParseDump(ReadFile(out("e1.json")));
  const jcheck::Value e2 = ParseDump(ReadFile(out("e2.json")));
  ASSERT_EQ(e1.at("Errors").arr.size(), 1u);
  EXPECT_NE(e1.at("Errors").arr[0].str.find("clik.wav"), std::string::npos);
  EXPECT_EQ(e1.at("MusicFile").str, "MIDI\\0.mid") << "the start-up piece still plays";
  EXPECT_TRUE(e1.at("Effects").arr.empty()) << "a click whose file is missing is not heard";
  EXPECT_EQ(e1.at("ScreenState").num, 0) << "the game went on";
  EXPECT_TRUE(e2.at("Errors").arr.empty()) << "errors are reported once";
}

// Rules alone: the same state as a drawn run, byte for byte, only without the texts; and no
// picture to save.
TEST_F(RunnerOnData, NoDrawRunsTheSameStateWithoutPictures) {
  const std::string script = std::string(kToSetupAndStory) +
                             "key ctrl down\nframes 5\nkey ctrl up\nkey left down\nframes 200\n";
  ASSERT_EQ(Run(9, script + "dump " + out("drawn.json") + "\n"), "");
  {
    Runner r(9, data().string());
    r.SetDrawing(false);
    ASSERT_EQ(r.RunScript(script + "dump " + out("bare.json") + "\n"), "");
    // The command parses well and is refused only when it runs, so the error comes from the
    // drawing being off.
    const std::string err = r.RunScript("screenshot " + out("x.bmp") + "\n");
    EXPECT_NE(err.find("--no-draw"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(out("x.bmp")));
  }
  // The two dumps must agree byte for byte once the texts are out, so the drawn one is cut from
  // its Texts key up to the Effects key that follows.
  std::string drawn = ReadFile(out("drawn.json"));
  const size_t from = drawn.find("\"Texts\"");
  const size_t to = drawn.find("\"Effects\"");
  // With from behind to, the unsigned length to - from would wrap round to a huge number, so the
  // order is checked before the cut.
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to);
  drawn.erase(from, to - from);
  // The texts added to the screens come last; without pictures they are not drawn either.
  const size_t added = drawn.find(",\n \"AddedTexts\"");
  ASSERT_NE(added, std::string::npos);
  // AddedTexts is the last key: the cut runs from the comma before it to the closing brace, and
  // the newline put back gives the ending of the bare dump.
  drawn.erase(added, drawn.rfind('}') - added);
  drawn.insert(added, "\n");
  EXPECT_TRUE(drawn == ReadFile(out("bare.json"))) << "a run without pictures went otherwise";
}

TEST_F(RunnerOnData, ScreenshotBeforeAnyFrameIsAnError) {
  // The script is well formed; the failure comes while running, because activate alone draws no
  // picture.
  const std::string err = Run(1, "activate\nscreenshot " + out("s.bmp") + "\n");
  EXPECT_EQ(err.rfind("line 2: ", 0), 0u) << err;
}

TEST_F(RunnerOnData, ScreenshotIsTheLastPicture) {
  ASSERT_EQ(Run(1, "activate\nframes 1\nscreenshot shots/s.bmp\n"), "");
  const std::string bmp = ReadFile(data() / "shots" / "s.bmp");
  // The two headers of a plain BMP take 14 + 40 = 54 bytes, so a longer file has something after
  // them.
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
}

TEST(RunnerStart, MissingDataIsReportedAndTheDirectoryRestored) {
  // Not on the fixture, which would copy the data in. The directory exists but is empty, so what
  // fails is the start-up and not the check of the script.
  const fs::path empty =
      fs::temp_directory_path() / ("vt_runner_empty_" + std::to_string(getpid()));
  fs::create_directories(empty);
  const fs::path cwd = fs::current_path();
  {
    Runner r(1, empty.string());
    const std::string err = r.RunScript("activate\nframes 1\n");
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(r.FramesRun(), 0);
  }
  EXPECT_EQ(fs::current_path(), cwd);
  fs::remove_all(empty);
}

TEST_F(RunnerOnData, TourScriptRunsCleanly) {
  // The tour names its own outputs with relative paths, which end up under tour in the copy and
  // leave the source tree alone.
  const std::string tour =
      ReadFile(fs::path(VERTUSHAN_SOURCE_DIR) / "tools" / "headless" / "scripts" / "tour.txt");
  ASSERT_FALSE(tour.empty());
  ASSERT_EQ(Run(2024, tour), "");
  const jcheck::Value end = ParseDump(ReadFile(data() / "tour" / "end.json"));
  EXPECT_TRUE(end.at("Errors").arr.empty());
  EXPECT_TRUE(fs::exists(data() / "tour" / "08-play.bmp"));
}

// The comforts through the runner (`--comforts`): the same script over the splash, the menu
// and the key settings; off, the dumps read as they always did (no "Comforts" key, the frame
// rate written, key codes on the buttons), on, the comforts show and the dump says so.
TEST_F(RunnerOnData, ComfortsShowOnlyWhenAskedFor) {
  const std::string script =
      "activate\nframes 3\ndump " + out("splash.json") +
      "\nmouse 300 300\nbutton left down\nbutton left up\nframes 60\nmouse 135 130\n"
      "button left down\nframes 1\nbutton left up\nframes 100\ndump " +
      out("keys.json") + "\n";
  // Both passes write the same two files, so they are read inside the loop, before the next pass
  // replaces them.
  for (const bool comforts : {false, true}) {
    SCOPED_TRACE(comforts ? "on" : "off");
    Runner r(3, data().string());
    r.SetComforts(comforts);
    ASSERT_EQ(r.RunScript(script), "");
    const std::string splash = ReadFile(out("splash.json"));
    const std::string keys = ReadFile(out("keys.json"));
    EXPECT_EQ(splash.find("\"Comforts\"") != std::string::npos, comforts);
    // The opening story ends with the same words and a full stop; the hint has none.
    EXPECT_EQ(splash.find("\"Щёлкните мышью, чтобы начать\"") != std::string::npos, comforts);
    EXPECT_EQ(keys.find("\"FPS:") != std::string::npos, !comforts);
    // 38 is the key code of the up arrow and also the character & in ASCII, hence the plain label
    // 38(&); the comforts show an arrow instead.
    EXPECT_EQ(keys.find("Вверх:38(&)") != std::string::npos, !comforts);
    EXPECT_EQ(keys.find("Вверх: ↑") != std::string::npos, comforts);
    EXPECT_EQ(ParseDump(keys).at("ScreenState").num, 3);
  }
}

}  // namespace
