// F10 in a folder that already holds many screenshots: the free number is found with one
// listing, so 3000 screenshots cost little more than none.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell.h"
#include "state/game.h"
#include "state/host.h"

namespace {

namespace fs = std::filesystem;

class QuietHost : public vt::Host {
 public:
  uint64_t ClockMs() override { return 0; }
  void CloseMainWindow() override {}
  void ToggleFullScreen() override {}
  void ReportError(const std::string&) override {}
};

class QuietAudio : public vt::AudioDevice {
 public:
  vt::Outcome<> LoadEffect(int, const std::string&) override { return {}; }
  void InitSound() override {}
  void PlayEffect(int) override {}
  vt::Outcome<> OpenMusic(const std::string&) override { return {}; }
  void PlayMusic() override {}
};

// range(0) screenshots already in the working directory; each press writes one more,
// which is removed again outside the timing.
void BM_F10Screenshot(benchmark::State& state) {
  const fs::path old = fs::current_path();
  std::string templ = (fs::temp_directory_path() / "vertushan-bench-XXXXXX").string();
  if (!mkdtemp(templ.data())) std::abort();
  fs::current_path(templ);
  const int present = static_cast<int>(state.range(0));
  for (int n = 0; n < present; ++n) std::ofstream("screenshot" + std::to_string(n) + ".bmp") << 'x';

  QuietHost host;
  QuietAudio audio;
  vt::Game g(host, audio);
  for (auto _ : state) {
    const std::string name = vt::TakeScreenshot(g);
    state.PauseTiming();
    fs::remove(name);
    state.ResumeTiming();
  }
  fs::current_path(old);
  fs::remove_all(templ);
}
BENCHMARK(BM_F10Screenshot)->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
