// The replays folder: the last games written are kept whatever the clock says, two games
// ending at once never lose one's replay, and nothing planted there is written through.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/files.h"
#include "replay/keeper.h"
#include "support/temp_dir.h"

namespace vt::replay {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Replays() {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator("replays")) {
    if (e.path().extension() == ".vtr") names.insert(e.path().filename().string());
  }
  return names;
}

// The clock put ahead for a while and back again (or the hour repeated when summer time ends):
// what was written last stays, and a new replay is never the one removed.
TEST(ReplayKeeper, TheLastWrittenAreKeptWhateverTheClockSays) {
  TempDir dir;
  std::vector<std::string> written;
  for (int i = 0; i < 20; ++i) {
    written.push_back(
        *KeepReplay({1}, "2030-01-01_00-00-" + std::string(i < 10 ? "0" : "") + std::to_string(i)));
  }
  for (int i = 0; i < 5; ++i) {
    const std::string name = *KeepReplay({2}, "2024-01-01_00-00-0" + std::to_string(i));
    written.push_back(name);
    EXPECT_TRUE(fs::exists("replays/" + name)) << name;
  }
  EXPECT_EQ(Replays(), std::set<std::string>(written.end() - 20, written.end()));
}

// Replays of older games, named by their stamp alone, are older than every numbered one.
TEST(ReplayKeeper, OlderNamesGoFirstAndOthersAreNeverTouched) {
  TempDir dir;
  fs::create_directories("replays");
  for (const char* old : {"2099-01-01_00-00-00.vtr", "2099-01-01_00-00-00-2.vtr"})
    std::ofstream(std::string("replays/") + old) << "old";
  std::ofstream("replays/mine.vtr") << "mine";
  for (int i = 0; i < 19; ++i) ASSERT_TRUE(KeepReplay({3}, "2025-01-01_00-00-00"));
  std::set<std::string> names = Replays();
  EXPECT_EQ(names.size(), 21u);  // the player's own file besides the 20
  EXPECT_FALSE(names.count("2099-01-01_00-00-00.vtr"));
  EXPECT_TRUE(names.count("2099-01-01_00-00-00-2.vtr"));
  EXPECT_TRUE(names.count("mine.vtr"));
}

// Two games ending in the same second, in one folder: both replays stay, whole.
TEST(ReplayKeeper, GamesEndingAtOnceKeepEveryReplay) {
  TempDir dir;
  constexpr int kGames = 8;
  std::vector<std::string> names(kGames);
  std::vector<std::thread> games;
  for (int g = 0; g < kGames; ++g) {
    games.emplace_back([&, g] {
      const Outcome<std::string> kept =
          KeepReplay(std::vector<uint8_t>(4096, static_cast<uint8_t>(g)), "2025-06-01_12-00-00");
      names[static_cast<size_t>(g)] = kept ? *kept : "not kept: " + kept.Message();
    });
  }
  for (std::thread& t : games) t.join();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), size_t{kGames});
  for (int g = 0; g < kGames; ++g) {
    const Outcome<std::vector<uint8_t>> back =
        ReadWholeFile("replays/" + names[static_cast<size_t>(g)]);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, std::vector<uint8_t>(4096, static_cast<uint8_t>(g))) << g;
  }
}

// A dangling link planted at the next replay's name is neither followed nor replaced.
TEST(ReplayKeeper, APlantedLinkAtTheNextNameIsLeftAlone) {
  TempDir dir;
  fs::create_directories("replays");
  fs::create_symlink("../victim", "replays/2025-01-01_00-00-00_1.vtr");
  const std::string name = *KeepReplay({5}, "2025-01-01_00-00-00");
  EXPECT_NE(name, "2025-01-01_00-00-00_1.vtr");
  EXPECT_FALSE(fs::exists("victim"));
  EXPECT_TRUE(fs::is_symlink("replays/2025-01-01_00-00-00_1.vtr"));
  EXPECT_FALSE(fs::is_symlink("replays/" + name));
}

}  // namespace
}  // namespace vt::replay
