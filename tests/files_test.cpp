#include "engine/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/cp1251.h"
#include "test_support/temp_dir.h"

namespace {

TEST(Files, LookupsIgnoreCaseAndTakeBackslashAsFolder) {
  TempDir dir;
  std::filesystem::create_directories("Levels");
  std::ofstream("Levels/7.bmw") << "x";
  std::ofstream("Screenshot0.bmp") << "x";
  struct Case {
    const char* name;
    bool exists;
  } cases[] = {
      {"Levels\\7.bmw", true},   {"levels\\7.BMW", true},  {"LEVELS/7.bmw", true},
      {"screenshot0.bmp", true}, {"Levels\\8.bmw", false}, {"Nope\\7.bmw", false},
      {"Levels", false},  // a folder is not a file
  };
  for (const Case& c : cases) EXPECT_EQ(vt::FileExists(c.name), c.exists) << c.name;
  EXPECT_EQ(vt::ResolvePath("levels\\7.BMW"), "Levels/7.bmw");
  EXPECT_EQ(vt::ResolvePath("levels\\new.bmw"), "Levels/new.bmw");
}

TEST(Files, WriteReplacesExistingFileUnderItsFoundName) {
  TempDir dir;
  std::ofstream("KEYS.DAT") << "old";
  vt::WriteFileReplacing("keys.dat", {1, 2, 3});
  std::vector<uint8_t> back;
  ASSERT_TRUE(vt::ReadWholeFile("Keys.dat", back));
  EXPECT_EQ(back, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(std::filesystem::exists("keys.dat"));  // no second file under another case
}

TEST(Files, FailedWriteLeavesOldFileAndReportsError) {
  TempDir dir;
  EXPECT_THROW(vt::WriteFileReplacing("Missing\\a.bmw", {1}), vt::GameError);
  std::filesystem::create_directories("ro");
  std::ofstream("ro/a.bin") << "keep";
  std::filesystem::permissions(
      "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (getuid() != 0) {  // root writes anywhere; the check means nothing then
    EXPECT_THROW(vt::WriteFileReplacing("ro\\a.bin", {9}), vt::GameError);
    std::vector<uint8_t> back;
    ASSERT_TRUE(vt::ReadWholeFile("ro\\a.bin", back));
    EXPECT_EQ(std::string(back.begin(), back.end()), "keep");
  }
  std::filesystem::permissions("ro", std::filesystem::perms::owner_all);
}

TEST(Cp1251, RoundTripsRussianAndCountsCharacters) {
  const std::string utf8 = "Вертушан ёЁ №1";
  std::string cp = vt::Utf8ToCp1251(utf8);
  EXPECT_EQ(cp.size(), 14u);
  EXPECT_EQ(static_cast<unsigned char>(cp[0]), 0xC2);  // В
  EXPECT_EQ(vt::Cp1251ToUtf8(cp), utf8);
  EXPECT_EQ(vt::Utf8ToCp1251("日"), "?");
}

}  // namespace
