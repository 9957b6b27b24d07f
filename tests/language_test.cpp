// The game in two languages: which one a run speaks, the catalogue's lookups, and a game
// switched to English on the options screen, played, and kept so for the next start.
#include "app/language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "data/settings.h"
#include "engine/cp1251.h"
#include "engine/text_catalogue.h"
#include "headless/runner.h"
#include "state/play_state.h"
#include "state/shown_texts.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vt::Language;

std::map<std::string, std::string>* gEnvironment = nullptr;
const char* FromTable(const char* name) {
  auto it = gEnvironment->find(name);
  return it == gEnvironment->end() ? nullptr : it->second.c_str();
}

TEST(Language, DesktopLanguageFollowsTheLocaleVariables) {
  struct Case {
    std::map<std::string, std::string> env;
    Language expected;
  } cases[] = {
      {{}, Language::Russian},
      {{{"LANG", "C"}}, Language::Russian},
      {{{"LANG", "POSIX"}}, Language::Russian},
      {{{"LANG", "C.UTF-8"}}, Language::Russian},
      {{{"LANG", "ru_RU.UTF-8"}}, Language::Russian},
      {{{"LANG", "de_DE.UTF-8"}}, Language::Russian},
      {{{"LANG", "en_US.UTF-8"}}, Language::English},
      {{{"LANG", "en_GB"}}, Language::English},
      {{{"LANG", "en"}}, Language::English},
      {{{"LANG", "eng"}}, Language::Russian},  // not a language code of ours
      // The first set of LC_ALL, LC_MESSAGES, LANG decides.
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}}, Language::Russian},
      {{{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, Language::English},
      {{{"LC_ALL", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, Language::Russian},
      {{{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, Language::English},  // empty is unset
      // LANGUAGE's first name decides beside a real locale, and is ignored beside C.
      {{{"LANGUAGE", "en:ru"}, {"LANG", "ru_RU.UTF-8"}}, Language::English},
      {{{"LANGUAGE", "ru:en"}, {"LANG", "en_US.UTF-8"}}, Language::Russian},
      {{{"LANGUAGE", "en"}, {"LANG", "C"}}, Language::Russian},
      {{{"LANGUAGE", "en"}}, Language::Russian},
      {{{"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}}, Language::English},
  };
  for (Case& c : cases) {
    gEnvironment = &c.env;
    std::string shown;
    for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
    EXPECT_EQ(vt::DesktopLanguage(FromTable), c.expected) << shown;
  }
  gEnvironment = nullptr;
}

TEST(Language, CommandLineThenSettingsThenDesktop) {
  EXPECT_EQ(vt::RunLanguage("en", "ru", Language::Russian), Language::English);
  EXPECT_EQ(vt::RunLanguage("ru", "en", Language::English), Language::Russian);
  EXPECT_EQ(vt::RunLanguage("", "en", Language::Russian), Language::English);
  EXPECT_EQ(vt::RunLanguage("", "ru", Language::English), Language::Russian);
  EXPECT_EQ(vt::RunLanguage("", "", Language::English), Language::English);
  EXPECT_EQ(vt::RunLanguage("", "de", Language::English), Language::English);
}

TEST(Language, CommandLineTakesRuOrEn) {
  struct Case {
    std::vector<std::string> args;
    const char* lang;
    bool ok;
  } cases[] = {
      {{"--lang", "en"}, "en", true},  {{"--lang=ru"}, "ru", true}, {{"--lang", "de"}, "de", false},
      {{"--lang", "EN"}, "EN", false}, {{"--lang"}, "", false},
  };
  for (const Case& c : cases) {
    vt::CommandLine cl;
    const std::string error = vt::ParseCommandLine(c.args, cl);
    EXPECT_EQ(error.empty(), c.ok) << c.args.back() << ": " << error;
    EXPECT_EQ(cl.lang, c.lang) << c.args.back();
  }
}

// Switches the texts for a test and back to Russian after it.
class EnglishTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    vt::SetCatalogueFolders({(fs::path(VERTUSHAN_DATA_DIR).parent_path() / "locale").string()});
  }
  void TearDown() override { vt::OpenLanguage(Language::Russian); }

  // A runner on a copy of the data, as the tests' game.
  vt::headless::Runner& Run() {
    fs::copy(VERTUSHAN_DATA_DIR, data_.path() / "data", fs::copy_options::recursive);
    runner_ = std::make_unique<vt::headless::Runner>(9, (data_.path() / "data").string());
    return *runner_;
  }

 private:
  TempDir data_;
  std::unique_ptr<vt::headless::Runner> runner_;
};

TEST_F(EnglishTexts, LookupsInEachLanguage) {
  ASSERT_TRUE(vt::OpenLanguage(Language::English));
  EXPECT_EQ(vt::CurrentLanguage(), Language::English);
  EXPECT_STREQ(vt::Tr("Назад"), "Back");
  EXPECT_EQ(vt::TrText("Параметры"), "Options");
  EXPECT_STREQ(vt::Tr(""), "");  // not the catalogue's header
  EXPECT_STREQ(vt::Tr("не помеченный текст"), "не помеченный текст");
  EXPECT_EQ(vt::CountText(1, "запись", "записи", "записей"), "1 record");
  EXPECT_EQ(vt::CountText(21, "запись", "записи", "записей"), "21 records");
  EXPECT_EQ(vt::CountText(0, "запись", "записи", "записей"), "0 records");

  ASSERT_TRUE(vt::OpenLanguage(Language::Russian));
  EXPECT_STREQ(vt::Tr("Назад"), "Назад");
  EXPECT_EQ(vt::TrText("Назад"), vt::Utf8ToCp1251("Назад"));
  EXPECT_EQ(vt::CountText(21, "запись", "записи", "записей"), "21 запись");
  EXPECT_EQ(vt::CountText(3, "запись", "записи", "записей"), "3 записи");
}

TEST_F(EnglishTexts, WithoutTheCatalogueTheTextsStayAsTheyWere) {
  TempDir empty;
  vt::SetCatalogueFolders({empty.path().string(), ""});
  EXPECT_FALSE(vt::OpenLanguage(Language::English));
  EXPECT_EQ(vt::CurrentLanguage(), Language::Russian);
  EXPECT_STREQ(vt::Tr("Назад"), "Назад");
  EXPECT_NE(vt::StartLanguage(Language::English), "");
  EXPECT_EQ(vt::StartLanguage(Language::Russian), "");
}

// Texts drawn in the last frame, UTF-8, in order.
std::vector<std::string> Texts(vt::Game& g) {
  std::vector<std::string> out;
  for (const vt::DrawnText& t : g.Canvas.Log()) {
    out.push_back(t.Utf8 ? t.Text : vt::Cp1251ToUtf8(t.Text));
  }
  return out;
}
bool Shows(vt::Game& g, const std::string& text) {
  for (const std::string& t : Texts(g)) {
    if (t.find(text) != std::string::npos) return true;
  }
  return false;
}
bool AnyCyrillic(vt::Game& g) {
  for (const std::string& t : Texts(g)) {
    for (unsigned char c : t) {
      if (c == 0xD0 || c == 0xD1) return true;  // the lead bytes of Cyrillic letters in UTF-8
    }
  }
  return false;
}

const char* const kToMenu =
    "activate\nframes 3\nmouse 300 300\nbutton left down\nbutton left up\nframes 70\n";
const char* const kToOptions =
    "mouse 135 250\nbutton left down\nframes 1\nbutton left up\nmouse 600 450\nframes 60\n";
const char* const kLanguageButton = "mouse 380 90\nbutton left down\nbutton left up\nframes 1\n";
const char* const kEscape = "key escape down\nframes 2\nkey escape up\nframes 70\n";
const char* const kToSetup =
    "mouse 135 100\nbutton left down\nframes 1\nbutton left up\nmouse 600 300\nframes 90\n";
const char* const kFirstSlot = "mouse 90 110\nbutton left down\nbutton left up\nframes 10\n";
const std::string kNextMode =
    "mouse 320 35\nbutton left down\nbutton left up\nmouse 600 300\nframes 2\n";
const char* const kStart =
    "mouse 325 468\nbutton left down\nframes 1\nbutton left up\nframes 130\n";

// Switching on the options screen turns every screen English at once (the stories, the
// heroes' words too), the play state stays what a Russian game's is, and the choice is kept.
TEST_F(EnglishTexts, TheOptionsSwitchChangesEveryScreenAndIsKept) {
  TempDir dir;
  fs::copy(VERTUSHAN_DATA_DIR, dir.path() / "data", fs::copy_options::recursive);
  const std::string toHero = std::string(kToMenu) + kToSetup + kFirstSlot;
  vt::headless::Runner russian(5, (dir.path() / "data").string());
  ASSERT_EQ(russian.RunScript(toHero), "");
  vt::headless::Runner r(5, (dir.path() / "data").string());
  ASSERT_EQ(r.RunScript(std::string(kToMenu) + kToOptions), "");
  vt::Game& g = r.game();
  EXPECT_TRUE(Shows(g, "Язык:")) << "the language's button is on the options screen";
  EXPECT_TRUE(Shows(g, "русский"));
  ASSERT_EQ(r.RunScript(kLanguageButton), "");
  EXPECT_EQ(vt::CurrentLanguage(), Language::English);
  EXPECT_EQ(g.Settings.Language, "en");
  EXPECT_TRUE(Shows(g, "Language:") && Shows(g, "English") && Shows(g, "Music volume"));
  EXPECT_FALSE(AnyCyrillic(g));

  // Leaving keeps it in the file, which a next start reads.
  ASSERT_EQ(r.RunScript(kEscape), "");
  std::ifstream in(dir.path() / "data" / vt::kSettingsFile);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(file.find("language = en\n"), std::string::npos) << file;
  vt::PlayerSettings next;
  vt::DecodeSettings(file, next, nullptr);
  EXPECT_EQ(vt::RunLanguage("", next.Language, Language::Russian), Language::English);

  // The menu, the setup (a hero's name and words), the story, a level and its result.
  EXPECT_TRUE(Shows(g, "Start a game") && Shows(g, "Options"));
  EXPECT_FALSE(AnyCyrillic(g));
  ASSERT_EQ(r.RunScript(std::string(kToSetup) + kFirstSlot), "");
  EXPECT_TRUE(Shows(g, "Game mode:") && Shows(g, "Player 1"));
  EXPECT_TRUE(Shows(g, vt::Cp1251ToUtf8(vt::ShownHero(g, g.PlayerSlot[0]).Name)));
  EXPECT_NE(vt::ShownHero(g, g.PlayerSlot[0]).Name, g.PlayerSlot[0].Character.Name);
  EXPECT_FALSE(AnyCyrillic(g));
  // The heroes' records in the play state are the Russian ones: the same input gives the same
  // game, and the same hash, in either language.
  vt::headless::Runner english(5, (dir.path() / "data").string());
  ASSERT_EQ(english.RunScript(toHero), "");
  EXPECT_TRUE(Shows(english.game(), "Game mode:"));
  EXPECT_EQ(vt::PlayStateHash(english.game()), vt::PlayStateHash(russian.game()));

  ASSERT_EQ(r.RunScript(kStart), "");
  ASSERT_EQ(g.ScreenState, vt::Screen::ssStory);
  EXPECT_TRUE(Shows(g, "Once upon a time"));
  EXPECT_FALSE(AnyCyrillic(g));
  ASSERT_EQ(r.RunScript("mouse 600 300\nbutton left down\nbutton left up\nframes 60\n"), "");
  EXPECT_TRUE(Shows(g, "Level 1.Village"));
  EXPECT_FALSE(AnyCyrillic(g));
  ASSERT_EQ(r.RunScript("key escape down\nframes 2\nkey escape up\nframes 30\n"), "");
  EXPECT_TRUE(Shows(g, "Level 1 failed!") && Shows(g, "Kicked the bucket"));
  EXPECT_FALSE(AnyCyrillic(g));

  // And back: the Russian texts are today's again.
  ASSERT_EQ(r.RunScript(std::string("button left down\nbutton left up\nframes 70\n") + kToOptions +
                        kLanguageButton),
            "");
  EXPECT_EQ(vt::CurrentLanguage(), Language::Russian);
  EXPECT_EQ(g.Settings.Language, "ru");
  EXPECT_TRUE(Shows(g, "Громкость музыки") && Shows(g, "русский"));
  EXPECT_TRUE(g.Translated.heroes.empty());
}

// A battle played in English: its setup row, its round and its result texts.
TEST_F(EnglishTexts, ABattleSpeaksEnglish) {
  ASSERT_TRUE(vt::OpenLanguage(Language::English));
  vt::headless::Runner& r = Run();
  ASSERT_EQ(r.RunScript(std::string(kToMenu) + kToSetup + kFirstSlot +
                        "mouse 240 110\nbutton left down\nbutton left up\nframes 10\n" + kNextMode +
                        kNextMode + kNextMode),
            "");
  vt::Game& g = r.game();
  ASSERT_EQ(g.GameMode, vt::Mode::gmBattle);
  EXPECT_TRUE(Shows(g, "Battle") && Shows(g, "Arena:") && Shows(g, "Match:") && Shows(g, "Teams:"));
  EXPECT_FALSE(AnyCyrillic(g));
  ASSERT_EQ(r.RunScript(kStart), "");
  EXPECT_TRUE(Shows(g, "Round 1")) << ::testing::PrintToString(Texts(g));
  EXPECT_FALSE(AnyCyrillic(g));
}

// A language changed while the game runs shows at once, on the battle's setup too (its line
// asking for a second player was once kept in the first language it was drawn in).
TEST_F(EnglishTexts, TheBattleSetupFollowsALanguageChange) {
  ASSERT_TRUE(vt::OpenLanguage(Language::English));
  vt::headless::Runner& r = Run();
  const std::string pressStart = "mouse 375 480\nbutton left down\nframes 1\n";
  const std::string release = "button left up\nmouse 600 300\nframes 2\n";
  ASSERT_EQ(r.RunScript(std::string(kToMenu) + kToSetup + kFirstSlot + kNextMode + kNextMode +
                        kNextMode + pressStart),
            "");
  vt::Game& g = r.game();
  ASSERT_EQ(g.GameMode, vt::Mode::gmBattle);
  EXPECT_TRUE(Shows(g, "two")) << ::testing::PrintToString(Texts(g));
  ASSERT_TRUE(vt::OpenLanguage(Language::Russian));
  ASSERT_EQ(r.RunScript(release + pressStart), "");
  EXPECT_TRUE(Shows(g, "Для битвы нужны хотя бы двое")) << ::testing::PrintToString(Texts(g));
}

// The runner's own --lang: the texts of its dumps are English, and said to be.
TEST_F(EnglishTexts, TheRunnersLangOption) {
  TempDir dir;
  fs::copy(VERTUSHAN_DATA_DIR, dir.path() / "data", fs::copy_options::recursive);
  {
    std::ofstream script(dir.path() / "script.txt");
    script << kToMenu << "dump " << (dir.path() / "menu.json").string() << "\n";
  }
  const std::string command = std::string(VERTUSHAN_HEADLESS) + " --data " +
                              (dir.path() / "data").string() + " --seed 3 --lang en " +
                              (dir.path() / "script.txt").string() + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(dir.path() / "menu.json");
  const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(dump.find("\"Start a game\""), std::string::npos);
  EXPECT_NE(dump.find("\"TextsLanguage\": \"en\""), std::string::npos);
  EXPECT_EQ(dump.find("Начать игру"), std::string::npos);
}

}  // namespace
