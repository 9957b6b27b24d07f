// Main menu and the rules every screen shares: frame counter, decor, glides, hover, choices.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/files.h"
#include "engine/game_error.h"
#include "scenery/scenery.h"
#include "screens/screens.h"
#include "support/game_fixture.h"
#include "support/recording_host.h"

namespace vt::testing {
namespace {

using MenuTest = GameTest;

// The counter runs from 0 to 10000, both included. A value already beyond that goes to 0 as well,
// and a negative one simply counts up.
TEST(FrameCounterStepTest, CountsToTenThousandThenWraps) {
  struct Case {
    int32_t before, after;
  } cases[] = {{0, 1}, {9999, 10000}, {10000, 0}, {12345, 0}, {-5, -4}};
  RecordingHost host;
  RecordingAudio audio;
  Game g(host, audio);
  for (const Case& c : cases) {
    g.FrameCounter = c.before;
    FrameCounterStep(g);
    EXPECT_EQ(g.FrameCounter, c.after) << "from " << c.before;
  }
}

// The four pieces checked here fall 0.6 + 0.2 * index a frame: 0.6 for piece 0, 1 for piece 2, 2
// for piece 7, 6.6 for piece 30. Piece 7 goes from 479.5 to 481.5, past 480, and so restarts at
// -30.
TEST_F(MenuTest, DecorFallsAtItsOwnSpeedAndWrapsOnlyBelow480) {
  for (Sprite* s : g.FallingDecor) s->Y = 100;
  g.FallingDecor[2]->Y = 479;    // speed 1: lands exactly on 480 and stays
  g.FallingDecor[7]->Y = 479.5;  // speed 2: passes 480
  DecorFall(g);
  EXPECT_DOUBLE_EQ(g.FallingDecor[0]->Y, 100.6);
  EXPECT_DOUBLE_EQ(g.FallingDecor[30]->Y, 106.6);
  EXPECT_DOUBLE_EQ(g.FallingDecor[2]->Y, 480);
  EXPECT_DOUBLE_EQ(g.FallingDecor[7]->Y, -30);
  EXPECT_GE(g.FallingDecor[7]->X, 0);
  EXPECT_LT(g.FallingDecor[7]->X, 640);
}

// The phase is stepped first, and the picture is then Round(phase / 2) with halves going to the
// even number: phase 3 gives 1.5 and picture 2, phase 5 gives 2.5 and also picture 2. A phase past
// 12, such as 200, restarts at 0.
TEST_F(MenuTest, FixedDecorCycleRunsZeroToTwelve) {
  struct Case {
    uint8_t before, after;
    double anim;
  } cases[] = {{0, 1, 0}, {1, 2, 1}, {2, 3, 2}, {4, 5, 2}, {11, 12, 6}, {12, 0, 0}, {200, 0, 0}};
  for (const Case& c : cases) {
    g.DecorPhase[3] = c.before;
    DecorAnimateFixed(g);
    EXPECT_EQ(g.DecorPhase[3], c.after) << int(c.before);
    EXPECT_EQ(g.FallingDecor[3]->AnimPos, c.anim) << int(c.before);
  }
}

TEST_F(MenuTest, MenuDecorRunsToPatternCountInclusive) {
  // Seven patterns: phases 0..7, shown patterns Round(phase / 2) = 0..4.
  g.DecorPhase.fill(0);
  // The phase moves before the picture is set, so the first frame already has phase 1, and 0.5
  // rounds to picture 0.
  const int phases[] = {1, 2, 3, 4, 5, 6, 7, 0};
  const double anims[] = {0, 1, 2, 2, 2, 3, 4, 0};
  for (int f = 0; f < 8; f++) {
    Run(MainMenuStep);
    EXPECT_EQ(g.DecorPhase[0], phases[f]) << "frame " << f;
    EXPECT_EQ(g.FallingDecor[0]->AnimPos, anims[f]) << "frame " << f;
  }
}

TEST_F(MenuTest, ButtonsAndLogoGlideInToTheirRestingPlaces) {
  struct Case {
    Sprite* sprite;
    double rest;
    int frames;
  } cases[] = {{g.MenuButtons[1], 40, 51}, {g.MenuButtons[2], 40, 53}, {g.MenuButtons[3], 40, 54},
               {g.MenuButtons[4], 40, 55}, {g.MenuButtons[5], 40, 56}, {g.LogoSprite, 350, 64}};
  for (const Case& c : cases) {
    // Each case puts all the sprites back, since the run before moved them. Each button starts 10
    // further left than the one above and so comes to rest later.
    g.MenuButtons[1]->X = -110;
    g.MenuButtons[2]->X = -120;
    g.MenuButtons[3]->X = -130;
    g.MenuButtons[4]->X = -140;
    g.MenuButtons[5]->X = -150;
    g.LogoSprite->X = 640;
    EXPECT_EQ(FramesToRest(
                  g, MainMenuStep, [&] { return c.sprite->X; }, c.rest),
              c.frames)
        << c.sprite->Name << " resting at " << c.rest;
  }
}

TEST_F(MenuTest, ButtonsComeBackToFortyAfterLeaving) {
  for (int i = 1; i <= 5; i++) g.MenuButtons[static_cast<size_t>(i)]->X = 40;
  g.LogoSprite->X = 350;
  for (int f = 0; f < 100; f++) {
    MenuButtonsLeave(g);
    LogoLeaves(g);
  }
  // Though they leave from the same X, buttons 1 and 5 stop one unit apart; the way back must
  // still end at exactly 40.
  EXPECT_EQ(g.MenuButtons[1]->X, -160);
  EXPECT_EQ(g.MenuButtons[5]->X, -161);
  EXPECT_EQ(g.LogoSprite->X, 640);
  Run(MainMenuStep, 60);
  for (int i = 1; i <= 5; i++) EXPECT_EQ(g.MenuButtons[static_cast<size_t>(i)]->X, 40) << i;
}

TEST_F(MenuTest, LeavingButtonsFarLeftAreHeldAtMinus200) {
  g.MenuButtons[3]->X = -250;
  MenuButtonsLeave(g);
  EXPECT_EQ(g.MenuButtons[3]->X, -200);
}

TEST_F(MenuTest, HoverIsStrictOnEveryBorder) {
  // Button 1 at (40, 80): hover box 85 < x < 185, 90 < y < 110. Button 5 at (40, 200).
  struct Case {
    double x, y;
    int hovered;
  } cases[] = {
      {86, 91, 1},   {184.5, 109.5, 1}, {135, 100, 1}, {85, 100, 0},  {185, 100, 0}, {135, 90, 0},
      {135, 110, 0}, {135, 220, 5},     {135, 210, 0}, {135, 230, 0}, {300, 100, 0},
  };
  for (const Case& c : cases) {
    for (int i = 1; i <= 5; i++) g.MenuButtons[static_cast<size_t>(i)]->X = 40;
    Pointer(c.x, c.y);
    Run(MainMenuStep);
    EXPECT_EQ(g.HoveredItem, c.hovered) << "(" << c.x << ", " << c.y << ")";
    for (int i = 1; i <= 5; i++) {
      // Item 4 is the lit picture and 1 the plain one. Checking all five shows that a button lit
      // by the case before has gone back to plain.
      EXPECT_EQ(g.MenuButtons[static_cast<size_t>(i)]->Item, i == c.hovered ? 4 : 1)
          << "button " << i << " at (" << c.x << ", " << c.y << ")";
    }
  }
}

// After a game the settings item is locked, so case {2, 1} stays in the menu, while item 4 still
// opens. Item 5 is left out because it closes the window and has its own test.
TEST_F(MenuTest, HeldButtonChoosesTheHoveredItem) {
  struct Case {
    int item;
    uint8_t played;
    Screen state;
  } cases[] = {
      {1, 0, Screen::ssSetup},  {2, 0, Screen::ssSettings}, {2, 1, Screen::ssMainMenu},
      {3, 0, Screen::ssEditor}, {4, 1, Screen::ssAbout},
  };
  for (const Case& c : cases) {
    for (int i = 1; i <= 5; i++) g.MenuButtons[static_cast<size_t>(i)]->X = 40;
    g.ScreenState = Screen::ssMainMenu;
    g.PlayedSinceActivation = c.played;
    g.MouseHeld = 1;
    // Buttons are 30 apart, so item 3 is pointed at with y = 100 + 60 = 160.
    Pointer(135, 100 + 30 * (c.item - 1));
    Run(MainMenuStep);
    EXPECT_EQ(g.ScreenState, c.state) << "item " << c.item << " played " << int(c.played);
    // A locked item still lights up.
    EXPECT_EQ(g.MenuButtons[static_cast<size_t>(c.item)]->Item, 4);
  }
}

TEST_F(MenuTest, NothingIsChosenWithoutAHeldButton) {
  for (int i = 1; i <= 5; i++) g.MenuButtons[static_cast<size_t>(i)]->X = 40;
  Pointer(135, 100);
  Run(MainMenuStep);
  EXPECT_EQ(g.HoveredItem, 1);
  EXPECT_EQ(g.ScreenState, Screen::ssMainMenu);
}

TEST_F(MenuTest, EditorGetsOneRandomTileSheetForArenaAndPreview) {
  std::set<int> seen;
  // Sixty rounds make it very unlikely that a random pick gives the same sheet each time, which
  // the size check at the end relies on.
  for (int n = 0; n < 60; n++) {
    for (int i = 1; i <= 5; i++) g.MenuButtons[static_cast<size_t>(i)]->X = 40;
    g.ScreenState = Screen::ssMainMenu;
    g.MouseHeld = 1;
    Pointer(135, 160);
    Run(MainMenuStep);
    ASSERT_EQ(g.ScreenState, Screen::ssEditor);
    EXPECT_EQ(g.ArenaSprite->List, &g.WorldList);
    EXPECT_EQ(g.TilePreview->List, &g.WorldList);
    EXPECT_EQ(g.ArenaSprite->Item, g.TilePreview->Item);
    seen.insert(g.ArenaSprite->Item);
  }
  EXPECT_GT(seen.size(), 1u);
  // The set is ordered, so its last element is the highest sheet chosen, and that must still be an
  // index into WorldList.
  EXPECT_LT(*seen.rbegin(), g.WorldList.Count());
}

// Runs a test body inside a fresh temporary directory.
class TempDir {
 public:
  // The tests use keys.dat by a relative name, so moving the whole process into the new directory
  // keeps the file there. mkdtemp fills in the X's in place, hence the writable array.
  TempDir() : old_(std::filesystem::current_path()) {
    char tmpl[] = "/tmp/vt_screens_XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::filesystem::current_path(dir_);
  }
  ~TempDir() {
    // The process steps out before the directory is deleted, or its current directory would no
    // longer exist.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path old_, dir_;
};

TEST_F(MenuTest, ExitSavesTheKeysAndClosesTheWindow) {
  TempDir dir;
  for (int i = 0; i < kKeyBindingCount; i++) g.KeyBindings[static_cast<size_t>(i)] = 40 + i;
  // A negative binding shows that all four bytes are stored: -2 is FE FF FF FF, lowest byte first.
  // Twenty bindings of four bytes make the 80.
  g.KeyBindings[19] = -2;
  for (int i = 1; i <= 5; i++) g.MenuButtons[static_cast<size_t>(i)]->X = 40;
  g.MouseHeld = 1;
  Pointer(135, 220);
  Run(MainMenuStep);
  EXPECT_TRUE(host.closeRequested);
  std::ifstream in("keys.dat", std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 80u);
  EXPECT_EQ(bytes[0], 40);
  EXPECT_EQ(bytes[4 * 18], 58);
  EXPECT_EQ(bytes[4 * 19], 0xFE);
  EXPECT_EQ(bytes[4 * 19 + 3], 0xFF);
}

TEST_F(MenuTest, FailedSaveLeavesTheWindowOpen) {
  TempDir dir;
  // A folder in the way of keys.dat makes the save fail.
  std::filesystem::create_directories("keys.dat/inside");
  for (int i = 1; i <= 5; i++) g.MenuButtons[static_cast<size_t>(i)]->X = 40;
  g.MouseHeld = 1;
  Pointer(135, 220);
  g.Canvas.ClearLog();
  // The save comes before the close request, so its exception leaves closeRequested false.
  EXPECT_THROW(MainMenuStep(g), GameError);
  EXPECT_FALSE(host.closeRequested);
}

// Each text is centred on button X + 85, at 5 pixels a letter, with halves rounded to the even
// number. Nine letters give 125 - Round(22.5) = 125 - 22 = 103, and eleven give 125 - Round(27.5)
// = 125 - 28 = 97.
TEST_F(MenuTest, TextsTravelWithTheButtons) {
  struct Case {
    const char* text;
    int x, y;
  } cases[] = {
      {"Начать игру", 97, 95}, {"Настройки", 103, 125}, {"Редактор", 105, 155},
      {"Об игре", 107, 185},   {"Выход", 113, 215},
  };
  for (int i = 1; i <= 5; i++) g.MenuButtons[static_cast<size_t>(i)]->X = 40;
  Run(MainMenuStep);
  for (const Case& c : cases) {
    auto drawn = Drawn(U(c.text));
    ASSERT_EQ(drawn.size(), 1u) << c.text;
    EXPECT_EQ(drawn[0].X, c.x) << c.text;
    EXPECT_EQ(drawn[0].Y, c.y) << c.text;
    EXPECT_EQ(drawn[0].Color, 0x00FFFFFFu);
  }
  EXPECT_TRUE(g.Canvas.BrushClear);
  EXPECT_EQ(g.Canvas.FontSize, 10);
}

TEST_F(MenuTest, FirstFrameTextIsDrawnAtTheGlidePosition) {
  // Button 1 moves from -110 by Round(8): Round(-102 + 85) - Round(27.5) = -45.
  Run(MainMenuStep);
  ASSERT_EQ(g.MenuButtons[1]->X, -102);
  EXPECT_TRUE(DrawnAt(U("Начать игру"), -45, 95));
}

// Sprites of the other screens are first put in view; one menu frame must then move them away, the
// listed ones to Y 500 but the tile preview to the left, at X -30.
TEST_F(MenuTest, ParksTheOtherScreensSprites) {
  g.ArenaSprite->Y = 0;
  g.EnemySlot[50].Sprite->Y = 10;
  g.TilePreview->X = 200;
  g.FlameSlot[200].Sprite->Y = 10;
  g.BombSlot[100].Sprite->Y = 10;
  g.CrumbleSlot[50].Sprite->Y = 10;
  g.GateSprite->Y = 10;
  g.PrizeSprite->Y = 10;
  g.PlayerSlot[3].Sprite->Y = 10;
  g.KeyButtons[19]->Y = 300;
  g.ModeButton->Y = 40;
  g.ScrollLineY[200] = 3;
  Run(MainMenuStep);
  for (Sprite* s : {g.ArenaSprite, g.EnemySlot[50].Sprite, g.FlameSlot[200].Sprite,
                    g.BombSlot[100].Sprite, g.CrumbleSlot[50].Sprite, g.GateSprite, g.PrizeSprite,
                    g.PlayerSlot[3].Sprite, g.KeyButtons[19]}) {
    EXPECT_EQ(s->Y, 500) << s->Name;
  }
  EXPECT_EQ(g.TilePreview->X, -30);
  EXPECT_EQ(g.ModeButton->Y, 480);
  for (const PlayerSlotRecord& slot : g.PlayerSlot) EXPECT_EQ(slot.PanelSprite->Y, 550);
  EXPECT_EQ(g.ScrollLineY[0], 640);
  // Both checks fit 640 + 50 * index: 640 + 50 * 200 = 10640.
  EXPECT_EQ(g.ScrollLineY[200], 10640);
}

// With the played flag set, the key buttons are left where they are and the first panel parks at
// 730 instead of 550. A mode button already below 480 is not pulled up to it.
TEST_F(MenuTest, AfterPlayKeyButtonsAndLowModeButtonStayPut) {
  g.PlayedSinceActivation = 1;
  g.KeyButtons[0]->Y = 100;
  g.ModeButton->Y = 600;
  Run(MainMenuStep);
  EXPECT_EQ(g.KeyButtons[0]->Y, 100);
  EXPECT_EQ(g.ModeButton->Y, 600);
  EXPECT_EQ(g.PlayerSlot[0].PanelSprite->Y, 730);
}

}  // namespace
}  // namespace vt::testing
