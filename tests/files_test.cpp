#include "engine/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/cp1251.h"
#include "support/temp_dir.h"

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
  ASSERT_TRUE(vt::WriteFileReplacing("keys.dat", {1, 2, 3}));
  const vt::Outcome<std::vector<uint8_t>> back = vt::ReadWholeFile("Keys.dat");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(std::filesystem::exists("keys.dat"));  // no second file under another case
}

TEST(Files, FailedWriteLeavesOldFileAndReportsError) {
  TempDir dir;
  const vt::Outcome<> written = vt::WriteFileReplacing("Missing\\a.bmw", {1});
  ASSERT_FALSE(written);
  // The player reads Russian words, not the system's English text; the log reads that.
  const std::string message = written.Failure().message;
  EXPECT_NE(message.find("нет такого файла или папки"), std::string::npos) << message;
  EXPECT_EQ(message.find(std::strerror(ENOENT)), std::string::npos) << message;
  EXPECT_NE(written.Failure().reason.find(std::strerror(ENOENT)), std::string::npos)
      << written.Failure().reason;
  std::filesystem::create_directories("ro");
  std::ofstream("ro/a.bin") << "keep";
  std::filesystem::permissions(
      "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (getuid() != 0) {  // root writes anywhere; the check means nothing then
    EXPECT_FALSE(vt::WriteFileReplacing("ro\\a.bin", {9}));
    const vt::Outcome<std::vector<uint8_t>> back = vt::ReadWholeFile("ro\\a.bin");
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back->begin(), back->end()), "keep");
  }
  std::filesystem::permissions("ro", std::filesystem::perms::owner_all);
}

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The name a game name ignoring case stands for, as the folder holds it.
std::string Lowered(const std::string& name) {
  std::string s = name;
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Everything in the folder but `keep`: what a save left behind.
std::vector<std::string> Leftovers(const fs::path& folder, std::vector<std::string> keep) {
  std::vector<std::string> left;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    const std::string n = e.path().filename().string();
    if (std::find(keep.begin(), keep.end(), n) == keep.end()) left.push_back(n);
  }
  return left;
}

TEST(SystemErrorText, CommonErrorsInRussianWords) {
  for (int err : {ENOENT, EACCES, ENOSPC, EISDIR, EROFS}) {
    const std::string text = vt::SystemErrorText(err);
    EXPECT_FALSE(text.empty()) << err;
    for (char c : text) {
      EXPECT_FALSE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << err << ": " << text;
    }
  }
  EXPECT_EQ(vt::SystemErrorText(ENOSPC), "на диске не осталось места");
}

// Two games saving keys.dat at once: every save succeeds, and a reader only ever sees one
// whole file or another, never an empty or half-written one.
TEST(Saving, ConcurrentSavesNeverClashNorShowAHalfFile) {
  TempDir dir;
  constexpr size_t kSize = 64 * 1024;
  ASSERT_TRUE(vt::WriteFileReplacing("keys.dat", std::vector<uint8_t>(kSize, 'a')));
  std::atomic<bool> done{false};
  std::atomic<int> failures{0}, torn{0};
  std::thread reader([&] {
    while (!done) {
      const std::string got = ReadText("keys.dat");
      if (got.size() != kSize || got.find_first_not_of(got[0]) != std::string::npos) ++torn;
    }
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < 15; ++i) {
        if (!vt::WriteFileReplacing("keys.dat", std::vector<uint8_t>(kSize, 'b' + w))) ++failures;
      }
    });
  }
  for (std::thread& t : writers) t.join();
  done = true;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(Leftovers(".", {"keys.dat"}), std::vector<std::string>{});
}

// A planted link at a save's name, to a file or to nothing: the save replaces the link
// itself, and what it points at is neither written nor made.
TEST(Saving, ASymbolicLinkIsReplacedNeverWrittenThrough) {
  TempDir dir;
  fs::create_directories("real");
  std::ofstream("real/keys.bin") << "old";
  std::ofstream("real/ro.bin") << "ro";
  ASSERT_EQ(chmod("real/ro.bin", 0444), 0);
  struct Case {
    const char* name;    // the link, as the game names it
    const char* target;  // where it points
  } cases[] = {
      {"KEYS.DAT", "real/keys.bin"},  // a file: found ignoring case
      {"level.bmw", "real/new.bin"},  // nothing there yet
      {"settings.ini", "real/ro.bin"},
      {"loop.ini", "loop.ini"},  // a link to itself
  };
  for (const Case& c : cases) {
    const std::string link = Lowered(c.name);
    fs::create_symlink(c.target, link);
    EXPECT_TRUE(vt::WriteFileReplacing(c.name, {'n', 'e', 'w'})) << c.name;
    EXPECT_FALSE(fs::is_symlink(link)) << c.name;
    EXPECT_EQ(ReadText(link), "new") << c.name;
  }
  EXPECT_EQ(ReadText("real/keys.bin"), "old");
  EXPECT_EQ(ReadText("real/ro.bin"), "ro");
  EXPECT_FALSE(fs::exists("real/new.bin"));
  EXPECT_EQ(Leftovers("real", {"keys.bin", "ro.bin"}), std::vector<std::string>{});
}

// A new file never replaces anything at its name, and of many writers racing for one name
// exactly one wins, with its whole file.
TEST(Saving, ANewFileNeverReplacesAnything) {
  TempDir dir;
  fs::create_directories("taken/dir.vtr");
  std::ofstream("taken/file.vtr") << "old";
  fs::create_symlink("../victim", "taken/link.vtr");
  for (const char* name : {"taken\\file.vtr", "taken\\link.vtr", "taken\\dir.vtr"})
    EXPECT_FALSE(*vt::WriteNewFile(name, {1})) << name;
  EXPECT_EQ(ReadText("taken/file.vtr"), "old");
  EXPECT_FALSE(fs::exists("victim"));
  EXPECT_TRUE(fs::is_symlink("taken/link.vtr"));
  EXPECT_EQ(Leftovers("taken", {"file.vtr", "link.vtr", "dir.vtr"}), std::vector<std::string>{});

  constexpr size_t kSize = 64 * 1024;
  std::atomic<int> won{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < 6; ++w) {
    writers.emplace_back([&, w] {
      const vt::Outcome<bool> written =
          vt::WriteNewFile("race.vtr", std::vector<uint8_t>(kSize, static_cast<uint8_t>('a' + w)));
      if (written && *written) ++won;
    });
  }
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(won, 1);
  const std::string got = ReadText("race.vtr");
  EXPECT_EQ(got.size(), kSize);
  EXPECT_EQ(got.find_first_not_of(got[0]), std::string::npos);
  EXPECT_EQ(Leftovers(".", {"race.vtr", "taken", "victim"}), std::vector<std::string>{});
}

// A reader may hold a file to less than the general limit: one byte over is refused unread.
TEST(Files, AReadCanBeHeldToASmallerLimit) {
  TempDir dir;
  std::ofstream("a.bin") << std::string(100, 'x');
  const vt::Outcome<std::vector<uint8_t>> whole = vt::ReadWholeFile("a.bin", 100);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->size(), 100u);
  const vt::Outcome<std::vector<uint8_t>> refused = vt::ReadWholeFile("a.bin", 99);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.Failure().message, "Не удалось прочитать файл a.bin: файл слишком велик.");
}

// A left-over or planted "keys.dat.new" link is never followed: the temporary file is
// always a new file of its own.
TEST(Saving, ALinkBesideTheFileIsNeverWrittenThrough) {
  TempDir dir;
  fs::create_symlink("victim", "keys.dat.new");
  ASSERT_TRUE(vt::WriteFileReplacing("keys.dat", {1, 2}));
  EXPECT_FALSE(fs::exists("victim"));
  EXPECT_FALSE(fs::is_symlink("keys.dat"));
  EXPECT_EQ(ReadText("keys.dat"), std::string("\x01\x02"));
}

TEST(Saving, PermissionsAreKept) {
  TempDir dir;
  const mode_t oldMask = umask(022);
  for (mode_t mode : {0600, 0640, 0664, 0604}) {
    std::ofstream("keys.dat") << "old";
    ASSERT_EQ(chmod("keys.dat", mode), 0);
    ASSERT_TRUE(vt::WriteFileReplacing("keys.dat", {7}));
    struct stat st;
    ASSERT_EQ(stat("keys.dat", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
  }
  ASSERT_TRUE(
      vt::WriteFileReplacing("fresh.bmw", {7}));  // a new file: the usual 0666 less the umask
  struct stat st;
  ASSERT_EQ(stat("fresh.bmw", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  umask(oldMask);
}

TEST(Saving, AReadOnlyFileIsReportedNotReplaced) {
  TempDir dir;
  std::ofstream("keys.dat") << "mine";
  ASSERT_EQ(chmod("keys.dat", 0444), 0);
  const vt::Outcome<> written = vt::WriteFileReplacing("keys.dat", {1});
  ASSERT_FALSE(written) << "a read-only file was replaced";
  EXPECT_NE(written.Failure().message.find("защищён от записи"), std::string::npos)
      << written.Failure().message;
  EXPECT_EQ(ReadText("keys.dat"), "mine");
  EXPECT_EQ(Leftovers(".", {"keys.dat"}), std::vector<std::string>{});
}

// A write that fails halfway (here: the file-size limit) leaves the old file and no
// temporary behind.
TEST(Saving, AFailedWriteLeavesNoTemporaryBehind) {
  TempDir dir;
  std::ofstream("keys.dat") << "old";
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct sigaction ignore = {};
  struct sigaction before = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &before);
  struct rlimit small = old;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const vt::Outcome<> written = vt::WriteFileReplacing("keys.dat", std::vector<uint8_t>(5000, 9));
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &before, nullptr);
  ASSERT_FALSE(written);
  const std::string message = written.Failure().message;
  EXPECT_NE(message.find("файл слишком велик"), std::string::npos) << message;
  EXPECT_EQ(ReadText("keys.dat"), "old");
  EXPECT_EQ(Leftovers(".", {"keys.dat"}), std::vector<std::string>{});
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
