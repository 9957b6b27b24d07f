// Every label written on a button ends inside that button, every text of a screen ends on the
// picture, and every hero's name stays in its own column, in the game's real typeface and in
// each language the game speaks: run on the generated data directory and the built catalogues.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/cp1251.h"
#include "engine/pad_codes.h"
#include "engine/text_catalogue.h"
#include "headless/runner.h"
#include "screens/texts.h"
#include "state/shown_texts.h"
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

class TextFit : public ::testing::TestWithParam<vt::Language> {
 protected:
  void SetUp() override {
    renderer = vt::CreateTtfTextRenderer();
    ASSERT_NE(renderer, nullptr) << "the game's font files are missing";
    fs::copy(VERTUSHAN_DATA_DIR, dir.path() / "data", fs::copy_options::recursive);
    vt::SetCatalogueFolders({(fs::path(VERTUSHAN_DATA_DIR).parent_path() / "locale").string()});
    ASSERT_TRUE(vt::OpenLanguage(GetParam())) << "the catalogues are not built";
  }
  void TearDown() override { vt::OpenLanguage(vt::Language::Russian); }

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

  // Every text of the last frame, the added ones too, starts and ends on the 640-pixel
  // picture. Returns how many were checked.
  int CheckScreenTexts(vt::Game& g, const std::string& screen) {
    int checked = 0;
    for (const vt::DrawnText& t : g.Canvas.Log()) {
      if (t.X >= 640 || t.Y >= 480 || t.Y < 0) continue;  // parked out of sight
      ++checked;
      const int width = t.Utf8 ? renderer->TextWidth(t.Text, 10, t.Bold) : Width(t.Text, t.Bold);
      const std::string shown = t.Utf8 ? t.Text : vt::Cp1251ToUtf8(t.Text);
      EXPECT_GE(t.X, 0) << screen << ": \"" << shown << "\" starts left of the picture";
      EXPECT_LE(t.X + width, 640) << screen << ": \"" << shown << "\" ends at " << t.X + width;
    }
    return checked;
  }

  std::unique_ptr<vt::TextRenderer> renderer;
  TempDir dir;
};

TEST_P(TextFit, SetupScreenLabelsFitTheirButtonsInEveryMode) {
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

TEST_P(TextFit, MenuAndKeyLabelsFitTheirButtons) {
  Runner r(7, (dir.path() / "data").string());
  ASSERT_EQ(r.RunScript(kToMenu), "");
  vt::Game& g = r.game();
  const std::vector<const vt::Sprite*> menu(g.MenuButtons.begin() + 1, g.MenuButtons.end());
  EXPECT_EQ(CheckButtonTexts(g, menu, "menu"), 5);
  ASSERT_EQ(r.RunScript(kToSettings), "");
  const std::vector<const vt::Sprite*> keys(g.KeyButtons.begin(), g.KeyButtons.end());
  EXPECT_EQ(CheckButtonTexts(g, keys, "key settings"), 20);
}

// The options screen: the value buttons' texts, the language button's, the rows' names left
// of the buttons and the hints under them.
TEST_P(TextFit, OptionsFitTheirButtonsAndThePicture) {
  Runner r(7, (dir.path() / "data").string());
  ASSERT_EQ(r.RunScript(std::string(kToMenu) + "mouse 135 250\nbutton left down\nframes 1\n"
                                               "button left up\nmouse 600 450\nframes 60\n"),
            "");
  vt::Game& g = r.game();
  const std::vector<const vt::Sprite*> buttons(g.OptionButtons.begin(), g.OptionButtons.end());
  EXPECT_EQ(CheckButtonTexts(g, buttons, "options"), 6);
  EXPECT_GT(CheckScreenTexts(g, "options"), 15);
  for (const vt::DrawnText& t : g.Canvas.Log()) {
    // The rows' names and the language's label stand left of the value column.
    if (t.X < 330 && t.Y < 120 + 40 * 6 && t.X + Width(t.Text, t.Bold) > 326) {
      ADD_FAILURE() << "\"" << vt::Cp1251ToUtf8(t.Text) << "\" runs into the value buttons";
    }
    // The language's value on its button (drawn by the step, 330..430 on the title's line).
    if (t.X >= 330 && t.Y < 120) {
      EXPECT_LE(t.X + Width(t.Text, t.Bold), 429);
    }
  }
}

// A campaign's story, a level played and its result, then a battle's setup, rounds and
// results: every text ends on the picture.
TEST_P(TextFit, StoriesPlayAndResultsFitThePicture) {
  Runner r(7, (dir.path() / "data").string());
  ASSERT_EQ(r.RunScript(std::string(kToMenu) + kToSetup + kAllSlots), "");
  vt::Game& g = r.game();
  // Every hero's three lines, as the pointer on a figure shows them.
  for (const auto& slot : g.PlayerSlot) {
    for (const std::string& line : vt::ShownHero(g, slot).Description) {
      EXPECT_LE(320 - line.size() * 3.7 + Width(line, false), 640) << vt::Cp1251ToUtf8(line);
    }
  }
  ASSERT_EQ(r.RunScript("mouse 325 468\nbutton left down\nframes 1\nbutton left up\nframes 130\n"),
            "");
  ASSERT_EQ(g.ScreenState, vt::Screen::ssStory);
  EXPECT_GT(CheckScreenTexts(g, "story"), 15);
  ASSERT_EQ(r.RunScript("mouse 600 300\nbutton left down\nbutton left up\nframes 60\n"), "");
  EXPECT_GT(CheckScreenTexts(g, "play"), 0);
  ASSERT_EQ(r.RunScript("key escape down\nframes 2\nkey escape up\nframes 30\n"), "");
  EXPECT_GE(CheckScreenTexts(g, "level result"), 5);
  // The closing story, as the campaign's end shows it.
  const std::vector<std::string> kept = g.StoryLines;
  if (!g.Translated.story[1].empty()) g.StoryLines = g.Translated.storyOwn[1];
  for (const std::string& line : vt::ShownStory(g)) {
    EXPECT_LE(350 - (line.size() + 4) * 3.75 + Width(line, false), 640) << vt::Cp1251ToUtf8(line);
  }
  g.StoryLines = kept;
}

TEST_P(TextFit, BattleScreensFitThePicture) {
  Runner r(7, (dir.path() / "data").string());
  ASSERT_EQ(
      r.RunScript(std::string(kToMenu) + kToSetup + kAllSlots + kNextMode + kNextMode + kNextMode),
      "");
  vt::Game& g = r.game();
  ASSERT_EQ(g.GameMode, vt::Mode::gmBattle);
  std::vector<const vt::Sprite*> buttons = {g.ModeButton};
  for (const vt::Sprite* b : g.BattleButtons) buttons.push_back(b);
  EXPECT_EQ(CheckButtonTexts(g, buttons, "battle setup"), 4);
  EXPECT_GT(CheckScreenTexts(g, "battle setup"), 10);
  // Into the round, then every player's Escape ends it.
  ASSERT_EQ(r.RunScript("mouse 325 468\nbutton left down\nframes 1\nbutton left up\nframes 40\n"),
            "");
  EXPECT_GT(CheckScreenTexts(g, "battle round"), 0);
}

// Any key may be bound: the widest label of every action, at the key buttons' text offset.
TEST_P(TextFit, EveryKeyLabelFitsAKeyButton) {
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
TEST_P(TextFit, EveryPadLabelFitsBesideTheRightHandKeyButtons) {
  int labels = 0;
  for (int code = vt::pad::kFirstCode; code < vt::pad::kCodeEnd; ++code) {
    const std::string label = vt::PadInputLabel(code);
    if (label.empty()) continue;
    ++labels;
    EXPECT_LE(504 + renderer->TextWidth(label, 10, false), 639) << label;
  }
  EXPECT_EQ(labels, vt::pad::kMaxPads * vt::pad::kInputCount);
  EXPECT_LE(3 + Width(vt::TrText("Взять пульт"), false), 99);
}

// The names under the figures are centred on a column 150 pixels wide; a name must not
// reach into the next one.
TEST_P(TextFit, EveryHeroNameStaysInItsColumn) {
  Runner r(7, (dir.path() / "data").string());
  ASSERT_EQ(r.RunScript("activate\nframes 1\n"), "");
  const vt::TPlayerStack& heroes =
      r.game().Translated.heroes.empty() ? r.game().PlayerStack : r.game().Translated.heroes;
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

INSTANTIATE_TEST_SUITE_P(Languages, TextFit,
                         ::testing::Values(vt::Language::Russian, vt::Language::English),
                         [](const auto& info) {
                           return std::string(vt::LanguageCode(info.param));
                         });

}  // namespace
