// The menu's sixth item and the options screen behind it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/shell.h"
#include "data/settings.h"
#include "engine/key_codes.h"
#include "engine/rounding.h"
#include "scenery/scenery.h"
#include "screens/screens.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace vt::testing {
namespace {

using OptionsItemTest = GameTest;

TEST_F(OptionsItemTest, GlidesInUnderTheFiveAndIsHoveredAndChosenLikeThem) {
  // One frame after the fifth, as each button is one after the one above.
  const auto x = [&] { return g.OptionsButton->X; };
  EXPECT_EQ(FramesToRest(g, MainMenuStep, x, 40), 57);
  EXPECT_EQ(g.OptionsButton->Y, 230);
  // Strict borders, as for the five: X 85 and 185, Y 240 and 260 are outside.
  struct Case {
    double x, y;
    int hovered;
  } cases[] = {{86, 241, 6},  {184, 259, 6}, {85, 250, 0}, {185, 250, 0},
               {135, 240, 0}, {135, 260, 0}, {135, 225, 5}};
  for (const Case& c : cases) {
    Pointer(c.x, c.y);
    Run(MainMenuStep);
    EXPECT_EQ(g.HoveredItem, c.hovered) << c.x << "," << c.y;
    EXPECT_EQ(g.OptionsButton->Item, c.hovered == 6 ? 4 : 1) << c.x << "," << c.y;
  }
  Pointer(135, 250);
  g.MouseHeld = 1;
  Run(MainMenuStep);
  EXPECT_EQ(g.ScreenState, Screen::ssOptions);
}

TEST_F(OptionsItemTest, ItsTextTravelsWithItApartFromTheFive) {
  Run(MainMenuStep);
  std::vector<DrawnText> own, added;
  for (const DrawnText& t : g.Canvas.Log()) (t.Added ? added : own).push_back(t);
  ASSERT_EQ(own.size(), 5u);  // the menu's own texts, as they always were
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].Text, U("Параметры"));
  EXPECT_EQ(added[0].Y, 245);
  EXPECT_EQ(added[0].X, Round(g.OptionsButton->X + 85) - Round(5.0 * 9 / 2));
}

TEST_F(OptionsItemTest, LeavesWithTheFiveAndStopsOutOfSight) {
  for (int i = 1; i <= 5; i++) g.MenuButtons[static_cast<size_t>(i)]->X = 40;
  g.OptionsButton->X = 40;
  for (int f = 0; f < 300; f++) MenuButtonsLeave(g);
  EXPECT_EQ(g.OptionsButton->X, g.MenuButtons[5]->X);
  EXPECT_LE(g.OptionsButton->X + 150, 0);  // its picture lies in the middle of its 200
}

class OptionsTest : public GameTest {
 protected:
  OptionsTest() {
    g.ScreenState = Screen::ssOptions;
    for (Sprite* b : g.OptionButtons) b->Y = kParkedY;  // as the menu leaves them
    Run(OptionsStep, 200);
  }
  // A click on option button i (0..4 the values, 5 "back") with the left or another button.
  void Click(int i, bool left = true) {
    const Sprite* b = g.OptionButtons[static_cast<size_t>(i)];
    Pointer(b->X + 50, b->Y + 10);
    g.MouseNotLeft = left ? 0 : 1;
    ScreenClick(g);
  }
  TempDir dir;
};

TEST_F(OptionsTest, ButtonsRestInRowsWithTheirValues) {
  const double rows[] = {120, 160, 200, 240, 280, 380};  // «Удобства» has no sprite, at 320
  for (int i = 0; i < kOptionButtons; i++) {
    EXPECT_EQ(g.OptionButtons[static_cast<size_t>(i)]->Y, rows[i]) << i;
  }
  for (const char* text :
       {"Громкость музыки", "100%", "Повторять музыку", "нет", "Запуск игры", "во весь экран",
        "Музыка (F9)", "включена", "Удобства", "выкл", "Назад"}) {
    EXPECT_FALSE(Drawn(U(text)).empty()) << text;
  }
  Pointer(340, 205);
  Run(OptionsStep);
  EXPECT_EQ(g.HoveredItem, 3);
  EXPECT_EQ(g.OptionButtons[2]->Item, 4);
  EXPECT_EQ(g.OptionButtons[1]->Item, 1);
}

TEST_F(OptionsTest, VolumesStepByTenStopAtTheEndsAndReachTheDevice) {
  for (int k = 0; k < 3; k++) Click(0, false);
  EXPECT_EQ(g.Settings.MusicVolume, 70);
  EXPECT_EQ(audio.musicVolume, 70);
  struct Case {
    int from;
    bool left;
    int to;
  } cases[] = {{100, true, 100}, {0, false, 0}, {0, true, 10}, {100, false, 90},
               {95, true, 100},  {5, false, 0}, {55, true, 65}};  // one written by hand
  for (const Case& c : cases) {
    g.Settings.EffectsVolume = c.from;
    Click(1, c.left);
    EXPECT_EQ(g.Settings.EffectsVolume, c.to) << c.from << (c.left ? " up" : " down");
    EXPECT_EQ(audio.effectsVolume, c.to);
  }
}

TEST_F(OptionsTest, SwitchesFlipWithAnyButton) {
  Click(2);
  EXPECT_TRUE(g.Settings.MusicRepeats);
  EXPECT_TRUE(audio.musicRepeats);
  Click(3, false);
  EXPECT_FALSE(g.Settings.FullScreen);
  EXPECT_EQ(host.fullScreenToggles, 0);  // for the next start only
  Click(4);
  EXPECT_FALSE(g.Settings.MusicOn);
  EXPECT_TRUE(audio.musicMuted);
  KeyPressed(g, 120);  // F9 is the same switch
  EXPECT_TRUE(g.Settings.MusicOn);
  EXPECT_FALSE(audio.musicMuted);
}

TEST_F(OptionsTest, BackOrEscapeReturnsToTheMenuAndKeepsTheSettings) {
  Click(0, false);
  Click(5);
  EXPECT_EQ(g.ScreenState, Screen::ssMainMenu);
  EXPECT_EQ(LoadSettings(nullptr, nullptr).MusicVolume, 90);

  g.ScreenState = Screen::ssOptions;
  Click(2);
  g.Keyboard.Set(27, true);
  Run(OptionsStep);
  EXPECT_EQ(g.ScreenState, Screen::ssMainMenu);
  EXPECT_TRUE(LoadSettings(nullptr, nullptr).MusicRepeats);
  EXPECT_TRUE(host.errors.empty());
}

// «Сервер комнат»: a click on its value types it (small letters, digits, dots, ';' for the
// colon), Enter ends the typing, and leaving keeps it in the file.
TEST_F(OptionsTest, TheRoomServerIsTypedAfterAClickAndKept) {
  EXPECT_FALSE(Drawn(U("не задан")).empty());
  Pointer(360, 357);
  ScreenClick(g);
  ASSERT_TRUE(g.Network.serverTyping);
  const int keys[] = {'R', 'O', 'O', 'M', 'S', '.', 'O', 'R',
                      'G', ';', '2', '7', 'X', 8,   ';', vk::Num0 + 4};
  for (const int k : keys) g.KeysPressed.Pressed(k);
  g.KeysPressed.FrameStarts();
  Run(OptionsStep);
  EXPECT_EQ(g.Settings.Server, "rooms.org:274");  // the second colon not typed, X taken back
  EXPECT_FALSE(Drawn(U("rooms.org:274_")).empty());
  g.KeysPressed.Pressed(vk::Enter);
  g.KeysPressed.Pressed('Z');  // after Enter: not typed
  g.KeysPressed.FrameStarts();
  Run(OptionsStep);
  EXPECT_FALSE(g.Network.serverTyping);
  EXPECT_EQ(g.Settings.Server, "rooms.org:274");
  g.KeysPressed.FrameStarts();  // nothing pressed since
  // A click elsewhere starts no typing; Escape leaves and the file keeps the server.
  Pointer(600, 20);
  ScreenClick(g);
  EXPECT_FALSE(g.Network.serverTyping);
  g.Keyboard.Set(27, true);
  Run(OptionsStep);
  EXPECT_EQ(g.ScreenState, Screen::ssMainMenu);
  EXPECT_EQ(LoadSettings(nullptr, nullptr).Server, "rooms.org:274");
}

TEST_F(OptionsTest, AFailedSaveIsReportedAndTheSettingsStillHold) {
  std::filesystem::create_directory(kSettingsFile);  // nothing can be written under its name
  Click(0, false);
  Click(5);
  EXPECT_EQ(g.ScreenState, Screen::ssMainMenu);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(
      host.errors[0].rfind("Параметры не сохранены. Не удалось записать файл settings.ini", 0), 0u)
      << host.errors[0];
  EXPECT_EQ(audio.musicVolume, 90);
}

TEST_F(OptionsTest, TheMenuParksTheButtons) {
  g.ScreenState = Screen::ssMainMenu;
  Run(MainMenuStep);
  for (const Sprite* b : g.OptionButtons) EXPECT_EQ(b->Y, kParkedY);
}

}  // namespace
}  // namespace vt::testing
