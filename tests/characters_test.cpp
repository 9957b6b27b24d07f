/*
 * Checks the fixed-size character records in two ways: encoded and decoded in memory, and loaded
 * from files by bare name through the working directory. The file tests therefore first switch
 * that directory, either to a temporary one they fill themselves or to the generated game data.
 * Sample and Concat build the input for the format tests. The data tests at the end hold the real
 * heroes, enemies, key bindings and story texts to the limits that the game's screens and rules
 * put on them.
 */
#include "data/characters.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/cp1251.h"
#include "engine/files.h"

namespace {

namespace fs = std::filesystem;

// Three four-byte numbers, four text fields of 256 bytes (a length byte and up to 255 characters)
// and the picture index: 12 + 4 * 256 = 1036, where the index starts, and the record ends at 1040.
constexpr size_t kRecord = 1040;

// Runs a test inside `dir`, putting the working directory back afterwards.
class ScopedCwd {
 public:
  // The old directory is read in the initializer, before the body changes it. The working
  // directory belongs to the whole process, so nothing else may rely on it while one of these
  // lives.
  explicit ScopedCwd(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~ScopedCwd() { fs::current_path(old_); }

 private:
  fs::path old_;
};

// A fresh directory for one test, removed with its contents at the end. Declare it before the
// ScopedCwd that enters it: destruction runs in reverse, so the process leaves the directory
// before it is deleted.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "vt-characters-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer, not a
    // constant string.
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code form reports a failed removal in ec, where the plain form would throw out of
    // a destructor.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void WriteBytes(const fs::path& file, const std::vector<uint8_t>& data) {
  std::ofstream f(file, std::ios::binary);
  f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Stream buffer iterators take every byte as it is, white space included. A file that cannot be
// opened gives an empty vector, not an error.
std::vector<uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream f(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// The text holds bytes above 0x7f and an empty middle line, so tests built on it also cover high
// characters and a zero length.
vt::TPlayerStackItem Sample() {
  vt::TPlayerStackItem item;
  item.Health = 100;
  item.Speed = 50;
  item.Power = 40;
  item.Name = "\xc1\xee\xe1\xf0";  // "Бобр" in Windows-1251
  item.Description = {"one", "", "three \xff"};
  item.ImageIndex = 5;
  return item;
}

// Records follow one another with no header or separator: record i starts at i * kRecord.
std::vector<uint8_t> Concat(const std::vector<vt::TPlayerStackItem>& items) {
  std::vector<uint8_t> out;
  for (const auto& it : items) {
    auto r = vt::EncodeCharacterRecord(it);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

TEST(CharacterRecords, CountIsWholeRecordsOnly) {
  struct Case {
    size_t bytes;
    size_t records;
  } cases[] = {{0, 0}, {kRecord - 1, 0}, {kRecord, 1}, {7 * kRecord + 100, 7}, {3 * kRecord, 3}};
  for (const auto& c : cases) {
    std::vector<uint8_t> data(c.bytes, 0);
    EXPECT_EQ(vt::DecodeCharacterRecords(data).size(), c.records) << c.bytes << " bytes";
  }
}

// Pins the layout byte by byte, which a round trip cannot do: encoder and decoder could share the
// same wrong offset. 300 is 0x012c, hence the bytes 44, 1, 0, 0.
TEST(CharacterRecords, FieldsSitAtTheirOffsetsLittleEndian) {
  vt::TPlayerStackItem item = Sample();
  item.Health = 0x01020304;
  item.Speed = -2;
  item.Power = 300;
  std::vector<uint8_t> r = vt::EncodeCharacterRecord(item);
  ASSERT_EQ(r.size(), kRecord);
  EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.begin() + 4), (std::vector<uint8_t>{4, 3, 2, 1}));
  EXPECT_EQ(std::vector<uint8_t>(r.begin() + 4, r.begin() + 8),
            (std::vector<uint8_t>{0xfe, 0xff, 0xff, 0xff}));
  EXPECT_EQ(std::vector<uint8_t>(r.begin() + 8, r.begin() + 12),
            (std::vector<uint8_t>{44, 1, 0, 0}));
  EXPECT_EQ(r[12], 4);
  EXPECT_EQ(r[13], 0xc1);
  EXPECT_EQ(r[268], 3);
  EXPECT_EQ(r[269], 'o');
  EXPECT_EQ(r[524], 0);
  // The third line has seven characters, so its length is at 780, its text runs from 781 to 787,
  // and the 0xff is the last of it.
  EXPECT_EQ(r[780], 7);
  EXPECT_EQ(r[787], 0xff);
  EXPECT_EQ(r[1036], 5);
}

TEST(CharacterRecords, RoundTripKeepsEveryField) {
  vt::TPlayerStackItem a = Sample();
  vt::TPlayerStackItem b = Sample();
  b.Health = -7;
  b.Speed = 12;
  b.Power = 300;  // the flame takes the low byte later; the record keeps all of it
  b.Name = "";
  // 255 characters is the longest text a length byte can describe, so this line fills its field
  // completely.
  b.Description = {std::string(255, 'x'), "\xe0", std::string(70, 'y')};
  b.ImageIndex = 255;
  vt::TPlayerStack list = vt::DecodeCharacterRecords(Concat({a, b}));
  ASSERT_EQ(list.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const vt::TPlayerStackItem& want = i == 0 ? a : b;
    EXPECT_EQ(list[i].Health, want.Health) << i;
    EXPECT_EQ(list[i].Speed, want.Speed) << i;
    EXPECT_EQ(list[i].Power, want.Power) << i;
    EXPECT_EQ(list[i].Name, want.Name) << i;
    EXPECT_EQ(list[i].Description, want.Description) << i;
    EXPECT_EQ(list[i].ImageIndex, want.ImageIndex) << i;
  }
}

TEST(CharacterRecords, LengthByteIsTakenAsItStands) {
  std::vector<uint8_t> r(kRecord, 'z');
  r[12] = 255;  // name fills its whole field
  r[268] = 0;   // empty first description line, the rest of its field is not read
  r[524] = 255;
  r[780] = 1;
  vt::TPlayerStack list = vt::DecodeCharacterRecords(r);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Name, std::string(255, 'z'));
  EXPECT_EQ(list[0].Description[0], "");
  EXPECT_EQ(list[0].Description[1], std::string(255, 'z'));
  EXPECT_EQ(list[0].Description[2], "z");
}

// Were the length merely narrowed to a byte, 300 would become 44 and the name would lose most of
// its text.
TEST(CharacterRecords, OverlongTextIsCutAt255NotWrapped) {
  vt::TPlayerStackItem item = Sample();
  item.Name = std::string(300, 'n');
  std::vector<uint8_t> r = vt::EncodeCharacterRecord(item);
  EXPECT_EQ(r[12], 255);
  EXPECT_EQ(r[268], 3);  // the next field is untouched
  EXPECT_EQ(vt::DecodeCharacterRecords(r)[0].Name, std::string(255, 'n'));
}

TEST(CharacterFile, MissingFileIsRefusedNamingIt) {
  TempDir dir;
  // The new directory is empty, so no players.dat from elsewhere can be picked up.
  ScopedCwd cwd(dir.path());
  const vt::Outcome<vt::TPlayerStack> list = vt::LoadCharacterFile("players.dat");
  ASSERT_FALSE(list);
  EXPECT_EQ(list.Failure().message,
            "Не удалось прочитать файл players.dat: нет такого файла или папки.");
}

TEST(CharacterFile, LoadGivesEveryWholeRecord) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  vt::TPlayerStackItem a = Sample();
  a.Power = 300;
  std::vector<uint8_t> data = Concat({a, a, a});
  // 3 * 1040 + 100 = 3220 bytes: three records are read and the remainder is ignored without
  // failing the load.
  data.resize(data.size() + 100, 0xee);  // trailing bytes that fill no record
  WriteBytes("enemy.dat", data);
  const vt::Outcome<vt::TPlayerStack> list = vt::LoadCharacterFile("enemy.dat");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[2].Power, 300);
  EXPECT_EQ((*list)[2].Name, a.Name);

  // A file that exists but is empty loads as an empty list, unlike a missing one, which is a
  // failure.
  WriteBytes("empty.dat", {});
  const vt::Outcome<vt::TPlayerStack> empty = vt::LoadCharacterFile("empty.dat");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

// The data directory the build generates from assets/.
class DataContent : public ::testing::Test {
 protected:
  // The directory is entered for each test and left when the fixture is destroyed, so the tests
  // can use bare file names. A missing data directory throws here, before the test body runs.
  DataContent() : cwd_(VERTUSHAN_DATA_DIR) {}
  ScopedCwd cwd_;
};

TEST_F(DataContent, HeroesAreComplete) {
  const vt::Outcome<vt::TPlayerStack> read = vt::LoadCharacterFile("players.dat");
  ASSERT_TRUE(read);
  const vt::TPlayerStack& heroes = *read;
  ASSERT_GE(heroes.size(), 6u);
  EXPECT_EQ(ReadBytes("players.dat").size() % kRecord, 0u);
  for (size_t i = 0; i < heroes.size(); ++i) {
    const vt::TPlayerStackItem& h = heroes[i];
    // A record's position must equal its picture index, so inserting or reordering heroes means
    // renumbering them.
    EXPECT_EQ(h.ImageIndex, i);
    EXPECT_FALSE(h.Name.empty()) << i;
    EXPECT_LE(h.Name.size(), 18u) << i;  // fits under the figure on the setup screen
    EXPECT_GT(h.Health, 0) << i;
    EXPECT_GE(h.Speed, 13) << i;  // below 13 a figure never moves
    EXPECT_GE(h.Power, 1) << i;
    EXPECT_LE(h.Power, 255) << i;  // flames take the low byte
    for (const std::string& line : h.Description) {
      EXPECT_FALSE(line.empty()) << i;
      // Windows-1251 uses one byte per character, so size() counts characters; the text is turned
      // into UTF-8 only for the failure message.
      EXPECT_LE(line.size(), 70u) << i << ": " << vt::Cp1251ToUtf8(line);
    }
  }
}

TEST_F(DataContent, SevenEnemiesFromWeakToStrong) {
  const vt::Outcome<vt::TPlayerStack> read = vt::LoadCharacterFile("enemy.dat");
  ASSERT_TRUE(read);
  const vt::TPlayerStack& enemies = *read;
  ASSERT_EQ(enemies.size(), 7u);
  for (size_t i = 0; i < enemies.size(); ++i) {
    EXPECT_EQ(enemies[i].ImageIndex, i);
    EXPECT_GT(enemies[i].Health, 0) << i;
    EXPECT_GE(enemies[i].Speed, 13) << i;
    EXPECT_GT(enemies[i].Power, 0) << i;
  }
  // Later worlds draw from more records, so the last ones must outclass the first ones.
  for (size_t weak : {0u, 1u}) {
    // Both of the first two are compared with both of the last two, four pairs in all; records 2
    // to 4 are not ranked here.
    for (size_t strong : {5u, 6u}) {
      EXPECT_LT(enemies[weak].Health, enemies[strong].Health);
      EXPECT_LT(enemies[weak].Speed, enemies[strong].Speed);
      EXPECT_LT(enemies[weak].Power, enemies[strong].Power);
    }
  }
}

TEST_F(DataContent, DefaultKeysAreDistinctAndBindable) {
  std::vector<uint8_t> data = ReadBytes("keys.dat");
  // Twenty bindings of four bytes each, little-endian.
  ASSERT_EQ(data.size(), 80u);
  std::set<int32_t> seen;
  for (size_t i = 0; i < 20; ++i) {
    const uint8_t* p = &data[4 * i];
    // The bytes are joined as unsigned values and converted once at the end, so the shift by 24
    // never reaches a sign bit.
    int32_t code = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (uint32_t{p[1]} << 8) |
                                        (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24));
    EXPECT_GE(code, 1) << "binding " << i;
    EXPECT_LE(code, 255) << "binding " << i;
    EXPECT_NE(code, 27) << "Escape ends the level";
    EXPECT_TRUE(code < 120 || code > 123) << "binding " << i << " is a hotkey";
    // insert reports false in second when the code is already in the set, which catches one key
    // bound to two actions.
    EXPECT_TRUE(seen.insert(code).second) << "code " << code << " used twice";
  }
}

TEST_F(DataContent, StoriesFitTheScreen) {
  for (const char* name : {"SC1.txt", "SC2.txt"}) {
    std::vector<uint8_t> data = ReadBytes(name);
    ASSERT_FALSE(data.empty()) << name;
    std::string text(data.begin(), data.end());
    size_t lines = 0;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      // This must stop the test: npos + 2 would wrap round to 1 and send the loop back to the
      // start of the text.
      ASSERT_NE(end, std::string::npos) << name << ": every line ends with CR LF";
      std::string line = text.substr(start, end - start);
      // The search stops at the first CR LF pair, so what is left to catch inside a line is a lone
      // CR or LF.
      EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << name;
      EXPECT_LE(line.size(), 80u) << name << ": " << vt::Cp1251ToUtf8(line);
      ++lines;
      // Skips both bytes of the line end. After a final CR LF, start equals the text's size and
      // the loop ends without counting an extra empty line.
      start = end + 2;
    }
    EXPECT_LT(lines, 32u) << name;
  }
}

}  // namespace
