// Every label written on a button ends inside that button, and every hero's name stays in
// its own column, in the game's real typeface: run on the generated data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/cp1251.h"
#include "engine/pad_codes.h"
#include "headless/runner.h"
#include "screens/texts.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vt::headless::Runner;

// Leaves the splash; the menu's buttons have come to rest.
const char* const kToMenu =
    "activate\nframes 3\nmouse 300 300\nbutton left down\nbutton left up\nframes 70\n";
// From the menu to the setup screen, its buttons at rest.
const char* const kToSetup =
    "mouse 135 100\nbutton left down\nframes 1\nbutton left up\nmouse 600 300\nframes 90\n";
// From the menu to the key settings.
const char* const kToSettings =
    "mouse 135 130\nbutton left down\nframes 1\nbutton left up\nmouse 600 20\nframes 90\n";
// Clicks on the four slot buttons and the mode button.
const char* const kAllSlots =
    "mouse 90 110\nbutton left down\nbutton left up\nmouse 240 110\nbutton left down\n"
    "button left up\nmouse 390 110\nbutton left down\nbutton left up\nmouse 540 110\n"
    "button left down\nbutton left up\nmouse 600 300\nframes 2\n";
const char* const kNextMode =
    "mouse 320 35\nbutton left down\nbutton left up\nmouse 600 300\nframes 2\n";

class TextFit : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = vt::CreateTtfTextRenderer();
    ASSERT_NE(renderer, nullptr) << "the game's font files are missing";
    fs::copy(VERTUSHAN_DATA_DIR, dir.path() / "data", fs::copy_options::recursive);
  }

  int Width(const std::string& cp1251, bool bold) {
    return renderer->TextWidth(vt::Cp1251ToUtf8(cp1251), 10, bold);
  }

  // Every text of the last frame that starts on the picture of one of `buttons` must end
  // one pixel inside its right edge (the button's border). Returns how many were checked.
  int CheckButtonTexts(vt::Game& g, const std::vector<const vt::Sprite*>& buttons,
                       const std::string& screen) {
    int checked = 0;
    for (const vt::DrawnText& t : g.Canvas.Log()) {
      for (const vt::Sprite* b : buttons) {
        if (!b) continue;
        // The picture is drawn at its own size, centred in the sprite's box.
        const double w = b->PatternWidth(), h = b->PatternHeight();
        const double x = b->X + (b->Width - w) / 2, y = b->Y + (b->Height - h) / 2;
        if (t.X < x || t.X >= x + w || t.Y < y || t.Y >= y + h) continue;
        ++checked;
        const int end = t.X + Width(t.Text, t.Bold);
        EXPECT_LE(end, x + w - 1) << screen << ": \"" << vt::Cp1251ToUtf8(t.Text) << "\" ends at "
                                  << end << ", its button at " << x + w;
      }
    }
    return checked;
  }

  std::unique_ptr<vt::TextRenderer> renderer;
  TempDir dir;
};

TEST_F(TextFit, SetupScreenLabelsFitTheirButtonsInEveryMode) {
  Runner r(7, (dir.path() / "data").string());
  ASSERT_EQ(r.RunScript(std::string(kToMenu) + kToSetup), "");
  vt::Game& g = r.game();
  std::vector<const vt::Sprite*> buttons = {g.ModeButton, g.StartButton};
  for (const auto& slot : g.PlayerSlot) buttons.push_back(slot.PanelSprite);
  // All four slots absent, then present, in each of the three modes.
  EXPECT_EQ(CheckButtonTexts(g, buttons, "setup, nobody"), 5);
  ASSERT_EQ(r.RunScript(kAllSlots), "");
  for (int mode = 0; mode < 3; ++mode) {
    ASSERT_EQ(vt::CodeNumber(g.GameMode), mode);
    EXPECT_EQ(CheckButtonTexts(g, buttons, "setup, mode " + std::to_string(mode)), 6);
    ASSERT_EQ(r.RunScript(kNextMode), "");
  }
}

TEST_F(TextFit, MenuAndKeyLabelsFitTheirButtons) {
  Runner r(7, (dir.path() / "data").string());
  ASSERT_EQ(r.RunScript(kToMenu), "");
  vt::Game& g = r.game();
  const std::vector<const vt::Sprite*> menu(g.MenuButtons.begin() + 1, g.MenuButtons.end());
  EXPECT_EQ(CheckButtonTexts(g, menu, "menu"), 5);
  ASSERT_EQ(r.RunScript(kToSettings), "");
  const std::vector<const vt::Sprite*> keys(g.KeyButtons.begin(), g.KeyButtons.end());
  EXPECT_EQ(CheckButtonTexts(g, keys, "key settings"), 20);
}

// Any key may be bound: the widest label of every action, at the key buttons' text offset.
TEST_F(TextFit, EveryKeyLabelFitsAKeyButton) {
  for (int action = 0; action < 5; ++action) {
    int widest = 0, widestCode = 0;
    for (int code = 1; code < 256; ++code) {
      const int w = Width(vt::KeyLabel(action, code), false);
      if (w > widest) widest = w, widestCode = code;
    }
    EXPECT_LE(3 + widest, 99) << vt::Cp1251ToUtf8(vt::KeyLabel(action, widestCode));
  }
}

// A pad binding's label stands beside its key button (4 pixels right of it): beside the
// right-hand column it must end on the picture. The pad buttons' own text fits them.
TEST_F(TextFit, EveryPadLabelFitsBesideTheRightHandKeyButtons) {
  int labels = 0;
  for (int code = vt::pad::kFirstCode; code < vt::pad::kCodeEnd; ++code) {
    const std::string label = vt::PadInputLabel(code);
    if (label.empty()) continue;
    ++labels;
    EXPECT_LE(504 + renderer->TextWidth(label, 10, false), 639) << label;
  }
  EXPECT_EQ(labels, vt::pad::kMaxPads * vt::pad::kInputCount);
  EXPECT_LE(3 + Width(vt::Utf8ToCp1251("Взять пульт"), false), 99);
}

// The names under the figures are centred on a column 150 pixels wide; a name must not
// reach into the next one.
TEST_F(TextFit, EveryHeroNameStaysInItsColumn) {
  Runner r(7, (dir.path() / "data").string());
  ASSERT_EQ(r.RunScript("activate\nframes 1\n"), "");
  const vt::TPlayerStack& heroes = r.game().PlayerStack;
  ASSERT_FALSE(heroes.empty());
  for (const vt::TPlayerStackItem& hero : heroes) {
    // Drawn from the figure's X + 15 - 3.7 per character; the figure is 45 right of its
    // slot button, the columns start 25 left of the buttons.
    const double start = 45 + 15 - hero.Name.size() * 3.7;
    const int width = Width(hero.Name, false);
    EXPECT_GE(start, -25) << vt::Cp1251ToUtf8(hero.Name);
    EXPECT_LE(start + width, 125) << vt::Cp1251ToUtf8(hero.Name);
  }
}

}  // namespace
