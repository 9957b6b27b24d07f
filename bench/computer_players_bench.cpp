// The computer players' decision at the heaviest load: level 25 (15 enemies, arms of 13
// tiles), four strong computer players, every one with bombs ticking. Each iteration is
// one frame's decisions for all four; the counter gives the time per computer player.
// "rethink" forces every one to look at the whole arena afresh in every frame, the worst
// case; otherwise they think at their own pace, as in play.
#include <benchmark/benchmark.h>

#include "ai/computer_players.h"
#include "arena/bombs.h"
#include "arena/map.h"
#include "flow/lifecycle.h"
#include "headless/runner.h"

namespace {

void ComputerDecision(benchmark::State& state) {
  const bool rethink = state.range(0) != 0;
  const auto mode = static_cast<vt::Mode>(state.range(1));
  vt::headless::Runner runner(7, VERTUSHAN_DATA_DIR);
  if (!runner.RunScript("activate\nframes 1").empty()) {
    state.SkipWithError("the game does not start on the data directory");
    return;
  }
  runner.SetDrawing(false);
  vt::Game& g = runner.game();
  for (int p = 0; p < vt::kPlayerSlots; ++p) {
    g.PlayerSlot[static_cast<size_t>(p)].Present = 1;
    g.Computers.Computer[static_cast<size_t>(p)] = vt::kComputerStrong;
  }
  g.GameMode = mode;
  g.LevelNumber = 25;
  vt::StartLevel(g);
  for (vt::PlayerSlotRecord& pl : g.PlayerSlot) pl.Health = pl.Character.Health;
  g.ScreenState = vt::Screen::ssPlay;
  runner.RunScript("frames 120");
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
  int alive = 0;
  for (const vt::PlayerSlotRecord& pl : g.PlayerSlot) alive += pl.Health > 0 ? 1 : 0;
  int bombs = 0;
  for (const vt::BombSlotRecord& b : g.BombSlot) bombs += b.Active ? 1 : 0;
  if (g.ScreenState != vt::Screen::ssPlay || alive < vt::kPlayerSlots) {
    state.SkipWithError("the level did not stay in play with four players");
    return;
  }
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
// Mode 0 plays the campaign's last level, a maze; mode 1 a generated arena of level 25, open.
BENCHMARK(ComputerDecision)
    ->ArgNames({"rethink", "mode"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
