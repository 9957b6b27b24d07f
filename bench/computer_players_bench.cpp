// The computer players' decision at the heaviest load: level 25 (15 enemies, arms of 13
// tiles), four strong computer players, every one with bombs ticking. Each iteration is
// one frame's decisions for all four; the counter gives the time per computer player.
// "rethink" forces every one to look at the whole arena afresh in every frame, the worst
// case; otherwise they think at their own pace, as in play.
#include <benchmark/benchmark.h>

#include <memory>

#include "ai/computer_players.h"
#include "arena/bombs.h"
#include "arena/map.h"
#include "flow/battle_flow.h"
#include "flow/lifecycle.h"
#include "headless/runner.h"

namespace {

// Level 25 in `mode` with four strong computer players, after 120 frames of their play; false
// when the level ended before that (a player found the gate at once).
bool SetUp(vt::headless::Runner& runner, vt::Mode mode) {
  if (!runner.RunScript("activate\nframes 1").empty()) return false;
  runner.SetDrawing(false);
  vt::Game& g = runner.game();
  for (int p = 0; p < vt::kPlayerSlots; ++p) {
    g.PlayerSlot[static_cast<size_t>(p)].Present = 1;
    g.Computers.Computer[static_cast<size_t>(p)] = vt::kComputerStrong;
  }
  g.GameMode = mode;
  g.LevelNumber = 25;
  if (mode == vt::Mode::gmBattle) {
    vt::StartMatch(g);  // a generated arena, every player fighting the others
  } else {
    vt::StartLevel(g);
  }
  // Health enough that nobody falls before the measure.
  for (vt::PlayerSlotRecord& pl : g.PlayerSlot) pl.Health = 10000;
  g.ScreenState = vt::Screen::ssPlay;
  runner.RunScript("frames 120");
  return g.ScreenState == vt::Screen::ssPlay;
}

void ComputerDecision(benchmark::State& state) {
  const bool rethink = state.range(0) != 0;
  const auto mode = static_cast<vt::Mode>(state.range(1));
  std::unique_ptr<vt::headless::Runner> runner;
  for (uint64_t seed = 7; seed < 40; ++seed) {
    runner = std::make_unique<vt::headless::Runner>(seed, VERTUSHAN_DATA_DIR);
    if (SetUp(*runner, mode)) break;
    runner.reset();
  }
  if (!runner) {
    state.SkipWithError("no level 25 stayed in play for 120 frames");
    return;
  }
  vt::Game& g = runner->game();
  // A bomb more for each on a free cell, fuses spread out; each may still lay one more.
  int laid = 0;
  for (int i = 0; i < 300 && laid < 4; i += 37) {
    const int c = i % vt::kPlayfieldColumns, r = (i / vt::kPlayfieldColumns) % vt::kPlayfieldRows;
    if (vt::TileAt(g, c, r) != vt::Tile::tcEmpty) continue;
    if (!vt::LayBomb(g, laid % 4, c, r)) break;
    for (vt::BombSlotRecord& b : g.BombSlot) {
      if (b.Active && b.Fuse == vt::kBombFuse) b.Fuse = 20 + 3 * laid;
    }
    ++laid;
  }
  int bombs = 0;
  for (const vt::BombSlotRecord& b : g.BombSlot) bombs += b.Active ? 1 : 0;
  state.counters["bombs"] = bombs;
  const vt::ComputerPlayers minds = g.Computers;
  for (auto _ : state) {
    if (rethink) {
      for (vt::ComputerBrain& b : g.Computers.Brain) b.Think = 0;
    }
    vt::DriveComputerPlayers(g);
    benchmark::DoNotOptimize(g.DrivenActions);
  }
  g.Computers = minds;
  state.counters["per_player"] =
      benchmark::Counter(vt::kPlayerSlots, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}
// Mode 0 plays the campaign's last level, a maze; mode 1 a generated arena of level 25, open;
// mode 3 a battle round, where each reads what its bombs leave the others.
BENCHMARK(ComputerDecision)
    ->ArgNames({"rethink", "mode"})
    ->ArgsProduct({{0, 1}, {0, 1, 3}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
