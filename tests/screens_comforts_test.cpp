// The comforts: over a table of screens, what each shows with the option off (as the game was
// made) and on; and what they change in the key capture, the menu and a lost level's result.
#include <string>
#include <vector>

#include "app/shell.h"
#include "engine/cp1251.h"
#include "engine/key_codes.h"
#include "screens/screens.h"
#include "support/game_fixture.h"

namespace vt::testing {
namespace {

// Every text of the last frame, in UTF-8.
bool Shows(const Game& g, const std::string& utf8) {
  // Log texts come as UTF-8 or CP1251, so the latter are converted first. The whole text must
  // match: "FPS:3" is not found in "FPS:33".
  for (const DrawnText& t : g.Canvas.Log()) {
    if ((t.Utf8 ? t.Text : Cp1251ToUtf8(t.Text)) == utf8) return true;
  }
  return false;
}

// Only slot 0 is present, so there is one player to report, dead with Health at -20. The passed
// level case calls this too and then raises Health to 30.
void LostCampaignLevel(Game& g) {
  g.ScreenState = Screen::ssLevelResult;
  g.GameMode = Mode::gmCampaign;
  g.LevelNumber = 4;
  for (PlayerSlotRecord& slot : g.PlayerSlot) slot.Present = 0;
  g.PlayerSlot[0].Present = 1;
  g.PlayerSlot[0].Health = -20;
  g.PlayerSlot[0].Score = 700;
}

// The table test builds this class by hand, which needs TestBody to have a body. gtest calls no
// SetUp for such an object, so the constructors must leave the game ready.
class ComfortsTest : public GameTest {
 public:
  void TestBody() override {}  // also made whole, one fresh game per case of a table
  Game& game() { return g; }
  bool Shows(const std::string& utf8) const { return testing::Shows(g, utf8); }
  // The clock runs on across calls at 30 ms a frame, so Tick(120) adds 3.6 seconds to whatever
  // went before.
  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      clockMs += 30;
      FrameTick(g, clockMs);
    }
  }

 protected:
  uint64_t clockMs = 0;
};

TEST_F(ComfortsTest, EachScreenAsMadeWhenOffAndEasierWhenOn) {
  struct Case {
    const char* screen;
    void (*setUp)(Game&);
    int frames;
    std::vector<std::string> off;  // shown with the option off only
    std::vector<std::string> on;   // shown with it on only
    std::vector<std::string> never;
  };
  const Case cases[] = {
      {"splash",
       [](Game& g) { g.ScreenState = Screen::ssSplash; },
       1,
       {"FPS:0"},
       {"Щёлкните мышью, чтобы начать"},
       {}},
      {"key settings",
       [](Game& g) {
         g.ScreenState = Screen::ssSettings;
         // Taken as a character, 38 is '&', which the plain label prints beside the number; the
         // comforts name the key itself, an arrow.
         g.KeyBindings[0] = 38;
         g.KeyBindings[4] = vk::Space;
       },
       1,
       {"Вверх:38(&)", "FPS:0"},
       {"Вверх: ↑", "Бомба: Пробел"},
       {}},
      {"a key bound twice",
       [](Game& g) {
         g.ScreenState = Screen::ssKeyCapture;
         // Binding 0 is the first player's "up", while the capture is for CapturePlayer 1, the
         // second player. Taking the held Q therefore makes a duplicate, and the warning counts
         // players from one.
         g.KeyBindings[0] = 'Q';
         g.CapturePlayer = 1;
         g.CaptureAction = 4;
         g.Keyboard.Set('Q', true);
       },
       2,
       {},
       {"Внимание: «Q» уже у игрока 1 (Вверх)."},
       {}},
      {"lost campaign level",
       LostCampaignLevel,
       1,
       {"Игрок 0 - 700 очков.Скоропостижно помер."},
       {"Игрок 1 - 700 очков.Скоропостижно помер.", "Ещё раз"},
       {}},
      {"passed level",
       [](Game& g) {
         LostCampaignLevel(g);
         g.PlayerSlot[0].Health = 30;
       },
       1,
       {"Игрок 0 - 700 очков.В добром здравии(30 очков здоровья)"},
       {"Игрок 1 - 700 очков.В добром здравии(30 очков здоровья)"},
       {"Ещё раз"}},
  };
  for (const Case& c : cases) {
    for (const bool comforts : {false, true}) {
      SCOPED_TRACE(std::string(c.screen) + (comforts ? ", on" : ", off"));
      // A new game for each run keeps the screen, bindings and clock of one case out of the next.
      ComfortsTest fresh;
      fresh.game().Settings.Comforts = comforts;
      c.setUp(fresh.game());
      fresh.Tick(c.frames);
      // Each text is checked in both runs: it must appear with the option off and be absent with
      // it on.
      for (const std::string& t : c.off) EXPECT_EQ(fresh.Shows(t), !comforts) << t;
      for (const std::string& t : c.on) EXPECT_EQ(fresh.Shows(t), comforts) << t;
      for (const std::string& t : c.never) EXPECT_FALSE(fresh.Shows(t)) << t;
    }
  }
}

TEST_F(ComfortsTest, EscapeLeavesKeyCaptureWithoutBindingOrLeavingTheSettings) {
  for (const bool comforts : {false, true}) {
    SCOPED_TRACE(comforts ? "on" : "off");
    g.Settings.Comforts = comforts;
    g.ScreenState = Screen::ssKeyCapture;
    g.KeyBindings[3] = 39;
    g.CapturePlayer = 0;
    g.CaptureAction = 3;
    g.Keyboard.Clear();
    g.Keyboard.Set(vk::Escape, true);
    // A held Escape must act once. If each frame took it as a new press, the first would leave the
    // capture and the next the settings, ending in the main menu.
    Tick(3);  // held on
    EXPECT_EQ(g.ScreenState, comforts ? Screen::ssSettings : Screen::ssKeyCapture);
    EXPECT_EQ(g.KeyBindings[3], 39);
    g.Keyboard.Clear();
    Tick();
    g.Keyboard.Set(vk::Escape, true);  // a new press: back to the menu
    Tick();
    EXPECT_EQ(g.ScreenState, comforts ? Screen::ssMainMenu : Screen::ssKeyCapture);
    g.Keyboard.Clear();
  }
}

TEST_F(ComfortsTest, KeySettingsOpenAfterAGameOnlyWithTheComforts) {
  for (const bool comforts : {false, true}) {
    g.Settings.Comforts = comforts;
    g.ScreenState = Screen::ssMainMenu;
    g.PlayedSinceActivation = 1;
    for (int i = 1; i <= 5; ++i) g.MenuButtons[static_cast<size_t>(i)]->X = 40;
    Pointer(135, 130);  // «Настройки»
    g.MouseHeld = 1;
    Tick();
    EXPECT_EQ(g.ScreenState, comforts ? Screen::ssSettings : Screen::ssMainMenu) << comforts;
    g.MouseHeld = 0;
  }
}

TEST_F(ComfortsTest, RetryPlaysTheLostLevelAgainWithThePointsItStartedWith) {
  g.Settings.Comforts = true;
  g.GameMode = Mode::gmCampaign;
  g.LevelNumber = 4;
  for (PlayerSlotRecord& slot : g.PlayerSlot) slot.Present = 0;
  g.PlayerSlot[0].Present = 1;
  g.PlayerSlot[0].Health = 50;
  g.PlayerSlot[0].Score = 300;
  g.ScreenState = Screen::ssPlay;
  Tick();  // the level's first frame notes its start
  // Both values change after the start was noted, so the checks below can tell the noted 300 and
  // 50 from the 900 and -10 at the end.
  g.PlayerSlot[0].Score = 900;
  g.PlayerSlot[0].Health = -10;
  g.ScreenState = Screen::ssLevelResult;
  Tick();
  Pointer(300, 340);
  ButtonPressed(g, MouseButton::Left);
  EXPECT_EQ(g.ScreenState, Screen::ssPlay);
  EXPECT_EQ(g.LevelNumber, 4);
  EXPECT_EQ(g.PlayerSlot[0].Score, 300);
  EXPECT_EQ(g.PlayerSlot[0].Health, 50);

  // Without the comforts the same click leads to the menu, as the game was made.
  g.Settings.Comforts = false;
  g.PlayerSlot[0].Health = -10;
  g.ScreenState = Screen::ssLevelResult;
  Tick();
  ButtonPressed(g, MouseButton::Left);
  EXPECT_EQ(g.ScreenState, Screen::ssMainMenu);
}

TEST_F(ComfortsTest, MarkersStandOverThePeopleAsALevelStartsAndTheFrameRateIsHidden) {
  for (const bool comforts : {false, true}) {
    SCOPED_TRACE(comforts ? "on" : "off");
    g.Settings.Comforts = comforts;
    for (PlayerSlotRecord& slot : g.PlayerSlot) slot.Present = 0;
    g.PlayerSlot[1].Present = 1;
    g.PlayerSlot[1].Health = 50;
    // Zero makes slot 1 a person rather than a computer; the marker counts from one and so reads
    // 2.
    g.Computers.Computer[1] = 0;
    // A menu frame comes first because the second pass would otherwise begin in ssPlay, left by
    // the first, and would not enter the level anew.
    g.ScreenState = Screen::ssMainMenu;
    Tick();
    g.ScreenState = Screen::ssPlay;
    Tick();
    EXPECT_EQ(Shows("2"), comforts);
    // At 30 ms a frame, a second holds 1000 / 30 = 33.3 frames, so the counter may read 33 or 34,
    // or 0 before its first count.
    EXPECT_EQ(Shows("FPS:0") || Shows("FPS:33") || Shows("FPS:34"), !comforts);
    Tick(120);
    EXPECT_FALSE(Shows("2")) << "only as the level starts";
  }
}

}  // namespace
}  // namespace vt::testing
