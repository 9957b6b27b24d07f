// What rollback costs a frame: keeping the state before it, and going back 8 frames (loading
// the state kept then and running the 8 frames again, silently, without pictures) at the
// heaviest load: a battle round of four strong computer players, bombs ticking.
#include <benchmark/benchmark.h>

#include <memory>

#include "flow/battle_flow.h"
#include "headless/runner.h"
#include "net/game_frames.h"
#include "state/kept_state.h"

namespace {

// A battle round of four strong computer players, 150 frames in; null when it ended first.
std::unique_ptr<vt::headless::Runner> BattleOfComputers() {
  for (uint64_t seed = 7; seed < 40; ++seed) {
    auto runner = std::make_unique<vt::headless::Runner>(seed, VERTUSHAN_DATA_DIR);
    if (!runner->RunScript("activate\nframes 1").empty()) return nullptr;
    runner->SetDrawing(false);
    vt::Game& g = runner->game();
    for (int p = 0; p < vt::kPlayerSlots; ++p) {
      g.PlayerSlot[static_cast<size_t>(p)].Present = 1;
      g.Computers.Computer[static_cast<size_t>(p)] = vt::kComputerStrong;
    }
    g.GameMode = vt::Mode::gmBattle;
    vt::StartMatch(g);
    for (vt::PlayerSlotRecord& pl : g.PlayerSlot) pl.Health = 10000;  // nobody falls
    g.ScreenState = vt::Screen::ssPlay;
    runner->RunScript("frames 150");
    if (g.ScreenState == vt::Screen::ssPlay) return runner;
  }
  return nullptr;
}

void KeepState(benchmark::State& state) {
  auto runner = BattleOfComputers();
  if (!runner) return state.SkipWithError("no battle round lasted 150 frames");
  vt::StateRing ring(vt::net::Rollback::kKeptFrames);
  uint32_t frame = 0;
  for (auto _ : state) {
    ring.Keep(runner->game(), frame++);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(KeepState)->Unit(benchmark::kMicrosecond);

void LoadState(benchmark::State& state) {
  auto runner = BattleOfComputers();
  if (!runner) return state.SkipWithError("no battle round lasted 150 frames");
  vt::StateRing ring(2);
  ring.Keep(runner->game(), 0);
  for (auto _ : state) {
    ring.Load(0, runner->game());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(LoadState)->Unit(benchmark::kMicrosecond);

// One step of rollback going back 8 frames: the state of 8 frames ago loaded, those 8 frames
// run again (each kept again, as rollback keeps it), the present frame not counted.
void RollBackEightFrames(benchmark::State& state) {
  auto runner = BattleOfComputers();
  if (!runner) return state.SkipWithError("no battle round lasted 150 frames");
  vt::Game& g = runner->game();
  vt::net::GameFrames frames(g);
  vt::StateRing ring(vt::net::Rollback::kKeptFrames);
  constexpr uint32_t kBack = 8;
  vt::net::FrameInput in;
  for (uint32_t f = 0; f < kBack; ++f) {
    ring.Keep(g, f);
    frames.Run(f, in, false);
  }
  for (auto _ : state) {
    ring.Load(0, g);
    for (uint32_t f = 0; f < kBack; ++f) {
      ring.Keep(g, f);
      frames.Run(f, in, true);
    }
  }
  state.counters["per_frame"] = benchmark::Counter(
      kBack, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(RollBackEightFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
