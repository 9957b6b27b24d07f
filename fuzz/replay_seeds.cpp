// The replay target's seeds: short games recorded at build time with the game as it is built,
// so their version and data hash are the ones it accepts.
//   vertushan-fuzz-replay-seeds DATA_DIR OUT_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "harness.h"
#include "headless/runner.h"

// Plays four scripted games over DATA_DIR, each in a fresh runner, and writes each recording to
// OUT_DIR under the game's name. Key presses and runners both use fixed seeds, so every build
// feeds the game the same input. A script error ends the program with 1, and files written before
// it stay.
int main(int argc, char** argv) {
  using namespace vt::fuzz;
  if (argc != 3) {
    std::fprintf(stderr, "usage: vertushan-fuzz-replay-seeds DATA_DIR OUT_DIR\n");
    return 2;
  }
  // Made absolute before a runner starts, so a later change of working directory cannot move it.
  const std::filesystem::path out = std::filesystem::absolute(argv[2]);
  std::filesystem::create_directories(out);
  const struct {
    const char* name;
    std::string script;
  } kGames[] = {
      {"campaign", steps::ToMenu() + steps::Setup(0, 1) + steps::Start(0, 3) +
                       steps::Play(200, 11) + steps::LeaveLevel()},
      {"random", steps::ToMenu() + steps::Setup(1, 0) + steps::Start(1, 0) + steps::Play(200, 12) +
                     steps::LeaveLevel()},
      {"arcade", steps::ToMenu() + steps::Setup(2, 0) + steps::Start(2, 0) + steps::Play(200, 13) +
                     steps::LeaveLevel()},
      {"screens", steps::ToMenu() + steps::Choose(2, 40) + steps::BackToMenu() +
                      steps::EditorLoad("1", 20) + steps::BackToMenu() + steps::Choose(4, 40)},
  };
  // Counts up per game: 1400 for campaign, 1403 for screens.
  unsigned seed = 1400;
  for (const auto& game : kGames) {
    vt::headless::Runner runner(seed++, argv[1]);
    // Turned on before the script runs, so the recording includes the start-up.
    runner.Record();
    const std::string error = runner.RunScript(game.script);
    // Unlike the harness's Play, this also fails on a refused start-up.
    if (!error.empty()) {
      std::fprintf(stderr, "vertushan-fuzz-replay-seeds: %s: %s\n", game.name, error.c_str());
      return 1;
    }
    const std::vector<uint8_t> file = runner.RecordedFile();
    std::ofstream(out / (std::string(game.name) + ".vtr"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
  }
  return 0;
}
