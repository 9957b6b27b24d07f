// What recording costs a frame: the recorder's own work per frame, and a real frame of the
// game (start-up on the generated data, the main menu, then play in random mode) made with
// and without a recorder listening. Recording must stay under 1 % of a frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/canvas.h"
#include "replay/game_calls.h"
#include "replay/recorder.h"
#include "replay/replay_host.h"
#include "state/game.h"

namespace {

class BenchHost : public vt::Host {
 public:
  uint64_t ClockMs() override { return 12345; }
  void CloseMainWindow() override {}
  void ToggleFullScreen() override {}
  void ReportError(const std::string&) override {}
};

class SilentAudio : public vt::AudioDevice {
 public:
  vt::Outcome<> LoadEffect(int, const std::string&) override { return {}; }
  void InitSound() override {}
  void PlayEffect(int) override {}
  vt::Outcome<> OpenMusic(const std::string&) override { return {}; }
  void PlayMusic() override {}
};

void BM_RecorderFrame(benchmark::State& state) {
  vt::replay::Recorder r;
  vt::KeyboardState in;
  uint64_t now = 0;
  int i = 0;
  for (auto _ : state) {
    // A key goes down or up every 8th frame, and the frame time wobbles.
    if ((++i & 7) == 0) in.Set(37 + (i >> 3) % 4, ((i >> 5) & 1) != 0);
    r.Frame(now += 30 + (i & 1), in);
  }
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(r.Bytes()) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RecorderFrame);

// A random-mode level with four players and their keys held, through GameCalls.
void BM_PlayFrame(benchmark::State& state, bool recording) {
  char old[4096];
  if (!getcwd(old, sizeof old) || chdir(VERTUSHAN_DATA_DIR) != 0) {
    state.SkipWithError("no data directory");
    return;
  }
  BenchHost machine;
  SilentAudio audio;
  vt::replay::Recorder recorder;
  vt::replay::ReplayHost host(machine);
  if (recording) host.RecordInto(&recorder);
  auto g = std::make_unique<vt::Game>(host, audio);
  std::unique_ptr<vt::TextRenderer> text = vt::CreateTtfTextRenderer();
  if (text) g->Canvas.SetRenderer(text.get());
  vt::replay::GameCalls calls(*g, recording ? &recorder : nullptr);
  calls.StartUp();
  calls.Activate();
  for (vt::PlayerSlotRecord& p : g->PlayerSlot) p.Present = 1;
  g->GameMode = vt::Mode::gmRandom;
  g->ScreenState = vt::Screen::ssSetup;
  g->PointerSprite->X = g->StartButton->X + 5;
  g->PointerSprite->Y = g->StartButton->Y + 5;
  g->MouseHeld = 1;
  calls.FrameTick(0);  // the start button: a new game
  g->MouseHeld = 0;
  uint64_t now = 0;
  int i = 0;
  for (auto _ : state) {
    if ((++i & 7) == 0) g->Keyboard.Set(37 + (i >> 3) % 4, ((i >> 5) & 1) != 0);
    calls.FrameTick(now += 30);
    if (g->ScreenState != vt::Screen::ssPlay) {
      state.PauseTiming();
      g->ScreenState = vt::Screen::ssPlay;
      for (vt::PlayerSlotRecord& p : g->PlayerSlot) p.Health = 100;
      state.ResumeTiming();
    }
  }
  if (chdir(old) != 0) state.SkipWithError("cannot go back");
}
BENCHMARK_CAPTURE(BM_PlayFrame, plain, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlayFrame, recorded, true)->Unit(benchmark::kMicrosecond);

}  // namespace
