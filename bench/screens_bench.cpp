// A whole frame of the real game on each screen, and in a level at the heaviest load the
// pools allow: the game is driven there by the headless runner over a copy of the generated
// data directory, then each iteration is one frame tick (clear, sprites, the screen's step
// and texts, the pointer). Presentation is measured apart (BM_Present).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "headless/runner.h"
#include "state/arena_grid.h"

namespace {

namespace fs = std::filesystem;

// The data directory, copied once per run of the benchmarks and removed at the end.
const std::string& DataCopy() {
  // Never destroyed, so the removal at exit can still read it.
  static const std::string& dir = *new std::string([] {
    const fs::path to = fs::temp_directory_path() / ("vertushan-bench-" + std::to_string(getpid()));
    fs::remove_all(to);
    fs::copy(VERTUSHAN_DATA_DIR, to, fs::copy_options::recursive);
    std::atexit([] { fs::remove_all(DataCopy()); });
    return to.string();
  }());
  return dir;
}

std::string Click(int x, int y) {
  return "mouse " + std::to_string(x) + " " + std::to_string(y) +
         "\nbutton left down\nframes 1\nbutton left up\n";
}

// Scripts from start-up to each screen, with the screen's glides finished.
const std::string kMenu = "activate\nframes 3\n" + Click(320, 300) + "frames 70\n";
const std::string kSetup = kMenu + Click(100, 100) + "mouse 600 300\nframes 90\n" + Click(90, 110) +
                           Click(240, 110) + Click(390, 110) + Click(540, 110) + "frames 5\n";
const std::string kStory = kSetup + Click(325, 468) + "mouse 600 300\nframes 130\n";
const std::string kPlay = kStory + Click(600, 300) + "frames 60\n";
const std::string kRandomPlay =
    kSetup + Click(325, 40) + Click(325, 468) + "mouse 600 300\nframes 60\n";

struct ScreenCase {
  const char* name;
  std::string script;
};

const ScreenCase kScreens[] = {
    {"splash", "activate\nframes 20\n"},
    {"menu", kMenu},
    {"settings", kMenu + Click(100, 130) + "mouse 600 20\nframes 90\n"},
    {"key_capture", kMenu + Click(100, 130) + "mouse 600 20\nframes 90\n" + Click(150, 110)},
    {"editor", kMenu + Click(100, 160) + "mouse 300 200\nframes 60\n"},
    {"about", kMenu + Click(100, 190) + "mouse 600 20\nframes 150\n"},
    {"options", kMenu + Click(100, 250) + "mouse 600 450\nframes 60\n"},
    {"setup", kSetup + "mouse 100 165\nframes 2\n"},
    {"story", kStory},
    {"play", kPlay},
    {"level_result", kPlay + "key escape down\nframes 2\nkey escape up\nframes 30\n"},
};

std::unique_ptr<vt::headless::Runner> RunnerAt(const std::string& script, benchmark::State& state) {
  auto runner = std::make_unique<vt::headless::Runner>(1, DataCopy());
  const std::string error = runner->RunScript(script);
  if (!error.empty()) state.SkipWithError(error.c_str());
  return runner;
}

void BM_ScreenFrame(benchmark::State& state) {
  const ScreenCase& screen = kScreens[state.range(0)];
  state.SetLabel(screen.name);
  auto runner = RunnerAt(screen.script, state);
  // Nobody falls in a level however long the measurement runs.
  for (vt::PlayerSlotRecord& p : runner->game().PlayerSlot) p.Health = 1'000'000'000;
  const vt::Screen shown = runner->game().ScreenState;
  for (auto _ : state) runner->RunScript("frames 1");
  if (runner->game().ScreenState != shown) state.SkipWithError("the screen changed");
}
BENCHMARK(BM_ScreenFrame)
    ->DenseRange(0, static_cast<int>(std::size(kScreens)) - 1)
    ->Unit(benchmark::kMicrosecond);

// Every pool full: four players, 51 enemies walking, 101 bombs ticking, 201 flames burning
// and 51 pieces fading, spread over the free cells of a random level. Fuses, flames and
// health are long enough that nothing ends during the measurement.
void FillPools(vt::Game& g) {
  std::vector<std::pair<int, int>> free;
  for (int c = 0; c < vt::kPlayfieldColumns; ++c) {
    for (int r = 0; r < vt::kPlayfieldRows; ++r) {
      if (vt::ArenaCell(g, c, r) == vt::Tile::tcEmpty) {
        free.emplace_back(c, r);
      }
    }
  }
  auto cell = [&](size_t i) { return free[i % free.size()]; };
  size_t k = 0;
  for (vt::PlayerSlotRecord& p : g.PlayerSlot) p.Health = 1'000'000'000;
  for (size_t e = 0; e < g.EnemySlot.size(); ++e) {
    vt::EnemySlotRecord& en = g.EnemySlot[e];
    const auto [c, r] = cell(k++);
    en.Alive = 1;
    en.X = vt::TileSize * c;
    en.Y = vt::TileSize * r;
    en.Health = 1'000'000'000;
    en.Character = g.EnemyStack[e % g.EnemyStack.size()];
    en.Sprite->SetPicture(&g.EnemyList, en.Character.ImageIndex);
  }
  for (vt::BombSlotRecord& b : g.BombSlot) {
    const auto [c, r] = cell(k++);
    b.Active = 1;
    b.Fuse = 1'000'000'000;
    b.Sprite->X = vt::TileSize * c + vt::ArenaLeft;
    b.Sprite->Y = vt::TileSize * r;
  }
  for (vt::FlameSlotRecord& f : g.FlameSlot) {
    const auto [c, r] = cell(k++);
    f.Life = 1'000'000'000;
    f.Sprite->X = vt::TileSize * c + vt::ArenaLeft;
    f.Sprite->Y = vt::TileSize * r;
  }
}

void RefillCrumbles(vt::Game& g) {
  for (size_t i = 0; i < g.CrumbleSlot.size(); ++i) {
    vt::CrumbleSlotRecord& c = g.CrumbleSlot[i];
    c.Remaining = c.Duration = 40;
    c.Sprite->X = vt::ArenaLeft + vt::TileSize * static_cast<int>(i % vt::kPlayfieldColumns);
    c.Sprite->Y = vt::TileSize * static_cast<int>(i / vt::kPlayfieldColumns);
  }
}

void BM_HeaviestPlayFrame(benchmark::State& state) {
  auto runner = RunnerAt(kRandomPlay, state);
  vt::Game& g = runner->game();
  if (g.ScreenState != vt::Screen::ssPlay) {
    state.SkipWithError("the level did not start");
    return;
  }
  FillPools(g);
  for (auto _ : state) {
    RefillCrumbles(g);
    runner->RunScript("frames 1");
  }
  if (g.ScreenState != vt::Screen::ssPlay)
    state.SkipWithError("the level ended during the measurement");
}
BENCHMARK(BM_HeaviestPlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
