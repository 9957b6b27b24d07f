// The settings file: what it reads, what it refuses, and that a save is all or nothing.
#include "data/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/places.h"
#include "engine/files.h"
#include "support/shell_fixtures.h"

namespace shell_test {
namespace {

namespace fs = std::filesystem;

bool operator==(const PlayerSettings& a, const PlayerSettings& b) {
  return a.MusicVolume == b.MusicVolume && a.EffectsVolume == b.EffectsVolume &&
         a.MusicRepeats == b.MusicRepeats && a.FullScreen == b.FullScreen &&
         a.MusicOn == b.MusicOn && a.Comforts == b.Comforts && a.Language == b.Language &&
         a.Server == b.Server;
}

PlayerSettings Changed() {
  PlayerSettings s;
  s.MusicVolume = 30;
  s.EffectsVolume = 0;
  s.MusicRepeats = true;
  s.FullScreen = false;
  s.MusicOn = false;
  s.Comforts = true;
  s.Language = "en";
  s.Server = "rooms.example.org:27971";
  return s;
}

TEST(SettingsText, EveryValueComesBack) {
  for (const PlayerSettings& s : {PlayerSettings{}, Changed()}) {
    PlayerSettings back = Changed();
    if (s == back) back = PlayerSettings{};
    // A language not chosen is not written (LanguageOnlyOnceChosen), so nothing brings it back.
    if (s.Language.empty()) back.Language.clear();
    if (s.Server.empty()) back.Server.clear();  // nor a server not given
    std::vector<int> bad;
    DecodeSettings(EncodeSettings(s), back, &bad);
    EXPECT_TRUE(back == s) << EncodeSettings(s);
    EXPECT_TRUE(bad.empty());
  }
}

TEST(SettingsText, ReadsWhatItCanAndCountsTheRest) {
  struct Case {
    const char* what;
    std::string text;
    int musicVolume;  // of the result, from the defaults
    bool repeats;
    std::vector<int> bad;
  } cases[] = {
      {"written by hand",
       "# mine\n\n  music_volume=40 \r\n; x\nmusic_repeats = on\n",
       40,
       true,
       {}},
      {"a later version's setting", "voices = 3\nmusic_volume = 0\n", 0, false, {}},
      {"the last of two wins", "music_volume = 10\nmusic_volume = 20\n", 20, false, {}},
      {"out of range", "music_volume = 101\nmusic_volume = -1\n", 100, false, {1, 2}},
      {"not a number", "music_volume = loud\nmusic_volume = 5x\n", 100, false, {1, 2}},
      {"bad value keeps the good one", "music_volume = 70\nmusic_volume = \n", 70, false, {2}},
      {"no equals sign", "music_volume 50\nmusic_repeats = yes", 100, true, {1}},
      {"no name", "= 5\n", 100, false, {1}},
      {"switch words", "music_repeats = true\nmusic_repeats = maybe\n", 100, true, {2}},
      {"garbage", std::string("\x01\xff\x00zz\n\x7f", 7), 100, false, {1, 2}},
  };
  for (const Case& c : cases) {
    PlayerSettings s;
    std::vector<int> bad;
    DecodeSettings(c.text, s, &bad);
    EXPECT_EQ(s.MusicVolume, c.musicVolume) << c.what;
    EXPECT_EQ(s.MusicRepeats, c.repeats) << c.what;
    EXPECT_EQ(bad, c.bad) << c.what;
  }
}

// The language and the room server are written only once given: the file of a player who
// never gave them is the one earlier versions wrote. Only the two languages the game speaks
// are read, and a server only as a host and port: nothing in it can be taken for another line
// or a command.
TEST(SettingsText, LanguageAndServerOnlyOnceGiven) {
  EXPECT_EQ(EncodeSettings(PlayerSettings{}).find("language"), std::string::npos);
  EXPECT_EQ(EncodeSettings(PlayerSettings{}).find("server"), std::string::npos);
  struct Case {
    const char* text;
    std::string PlayerSettings::*field;
    const char* value;
    std::vector<int> bad;
  } cases[] = {
      {"language = en\n", &PlayerSettings::Language, "en", {}},
      {"language = ru\n", &PlayerSettings::Language, "ru", {}},
      {"language = en\nlanguage = de\n", &PlayerSettings::Language, "en", {2}},
      {"language = English\n", &PlayerSettings::Language, "", {1}},
      {"language =\n", &PlayerSettings::Language, "", {1}},
      {"server = rooms.example.org\n", &PlayerSettings::Server, "rooms.example.org", {}},
      {"server = 127.0.0.1:27970\n", &PlayerSettings::Server, "127.0.0.1:27970", {}},
      {"server = my-host.lan:4000\n", &PlayerSettings::Server, "my-host.lan:4000", {}},
      {"server = a b\n", &PlayerSettings::Server, "", {1}},
      {"server = host;rm\n", &PlayerSettings::Server, "", {1}},
      {"server = x.org\nserver = \n", &PlayerSettings::Server, "", {}},  // emptied: none again
      {"server = $(whoami)\n", &PlayerSettings::Server, "", {1}},
  };
  for (const Case& c : cases) {
    PlayerSettings s;
    std::vector<int> bad;
    DecodeSettings(c.text, s, &bad);
    EXPECT_EQ(s.*c.field, c.value) << c.text;
    EXPECT_EQ(bad, c.bad) << c.text;
  }
  PlayerSettings tooLong;
  DecodeSettings("server = " + std::string(kServerTextLimit + 1, 'a') + "\n", tooLong, nullptr);
  EXPECT_EQ(tooLong.Server, "");
}

class SettingsFileTest : public TempDirTest {};

TEST_F(SettingsFileTest, MissingFileIsAFirstStart) {
  std::string note, problem;
  EXPECT_TRUE(LoadSettings(&note, &problem) == PlayerSettings{});
  EXPECT_TRUE(problem.empty());
  EXPECT_EQ(note, "Файла параметров settings.ini нет: взяты параметры по умолчанию.");
}

TEST_F(SettingsFileTest, BrokenFilesGiveTheDefaultsAndSayWhy) {
  struct Case {
    const char* what;
    std::string content;  // "" with dir: a folder of the name
    bool dir;
    const char* problem;
  } cases[] = {
      {"binary garbage", std::string(4000, '\xff') + "\n\n\x01\n\x02\n\x03\n\x04\n\x05\n", false,
       "Файл параметров settings.ini повреждён: не прочитаны строки 1, 3, 4, 5, 6 и ещё 1. "
       "Вместо непрочитанного взяты значения по умолчанию."},
      {"one bad line", "music = loud\n", false,
       "Файл параметров settings.ini повреждён: не прочитана строка 1. "
       "Вместо непрочитанного взяты значения по умолчанию."},
      {"a folder", "", true,
       "Не удалось прочитать файл параметров settings.ini: это папка, а не файл. "
       "Взяты параметры по умолчанию."},
  };
  for (const Case& c : cases) {
    fs::remove_all(kSettingsFile);
    if (c.dir) {
      fs::create_directory(kSettingsFile);
    } else {
      WriteText(kSettingsFile, c.content);
    }
    std::string note, problem;
    EXPECT_TRUE(LoadSettings(&note, &problem) == PlayerSettings{}) << c.what;
    EXPECT_EQ(problem, c.problem) << c.what;
  }
}

TEST_F(SettingsFileTest, SavedSettingsReadBackAndAFailedSaveChangesNothing) {
  ASSERT_TRUE(SaveSettings(Changed()));
  std::string note, problem;
  EXPECT_TRUE(LoadSettings(&note, &problem) == Changed());
  EXPECT_TRUE(note.empty() && problem.empty());

  // A save that cannot replace the file leaves the old one whole and nothing beside it.
  const std::vector<uint8_t> before = ReadBytes(kSettingsFile);
  chmod(kSettingsFile, 0444);
  EXPECT_FALSE(SaveSettings(PlayerSettings{}));
  chmod(kSettingsFile, 0644);
  EXPECT_EQ(ReadBytes(kSettingsFile), before);
  EXPECT_EQ(ListFolder("").size(), 1u);
}

TEST_F(SettingsFileTest, KeptInThePlayersFolderWhenHeHasOne) {
  WriteText(kSettingsFile, "music_volume = 20\n");  // shipped with the data: read until he has his
  const std::vector<uint8_t> shipped = ReadBytes(kSettingsFile);
  ScopedPlayerFolder folder((fs::current_path() / "his").string());
  ASSERT_TRUE(MakePlayerFolder(PlayerFolder()));
  EXPECT_EQ(LoadSettings(nullptr, nullptr).MusicVolume, 20);
  ASSERT_TRUE(SaveSettings(Changed()));
  const std::string his = EncodeSettings(Changed());
  EXPECT_EQ(ReadBytes("his/settings.ini"), std::vector<uint8_t>(his.begin(), his.end()));
  EXPECT_EQ(ReadBytes(kSettingsFile), shipped);
  EXPECT_TRUE(LoadSettings(nullptr, nullptr) == Changed());
}

}  // namespace
}  // namespace shell_test
