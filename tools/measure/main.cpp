// vertushan-level-measure --data DIR [--seeds N] [--first L] [--last L] [--frames LIMIT]
//                         [--strength 1..3] [--losses 1]
// Plays each campaign level with one computer player alone (strong unless told), over N
// seeds (1..N), headless and without pictures, and writes a Markdown table: how often it
// wins, how long it takes, what it loses. Every seed plays the same hero (the first record of
// players.dat), so the levels alone make the difference. `--losses 1` lists each game lost
// on stderr, with the enemies and bricks left and whether the gate was open.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "measure/level_trial.h"

namespace {

int Number(const char* text, int fallback) {
  int v = fallback;
  std::from_chars(text, text + std::strlen(text), v);
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data;
  int seeds = 20, first = 1, last = 25, frames = 6000, strength = 3;
  bool losses = false;  // each game lost, with what was left, on stderr
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--data")
      data = argv[i + 1];
    else if (flag == "--seeds")
      seeds = Number(argv[i + 1], seeds);
    else if (flag == "--first")
      first = Number(argv[i + 1], first);
    else if (flag == "--last")
      last = Number(argv[i + 1], last);
    else if (flag == "--frames")
      frames = Number(argv[i + 1], frames);
    else if (flag == "--losses")
      losses = Number(argv[i + 1], losses) != 0;
    else if (flag == "--strength")
      strength = Number(argv[i + 1], strength);
  }
  if (data.empty() || seeds < 1 || first < 1 || last > 25 || first > last || strength < 1 ||
      strength > 3) {
    std::fprintf(stderr,
                 "usage: vertushan-level-measure --data DIR [--seeds N] [--first L] [--last L] "
                 "[--frames LIMIT] [--strength 1..3] [--losses 1]\n");
    return 2;
  }
  std::printf(
      "| level | won | win rate | mean frames to win | out | time up | mean health lost | "
      "own flames |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  for (int level = first; level <= last; ++level) {
    int won = 0, out = 0, ownBurns = 0;
    long winFrames = 0, lost = 0;
    for (int s = 1; s <= seeds; ++s) {
      vt::measure::TrialSetup setup;
      setup.seed = static_cast<uint64_t>(s);
      setup.level = level;
      setup.frameLimit = frames;
      setup.computer[0] = static_cast<uint8_t>(strength);
      const vt::measure::TrialResult r = vt::measure::PlayLevel(data, setup);
      if (!r.error.empty()) {
        std::fprintf(stderr, "level %d, seed %d: %s\n", level, s, r.error.c_str());
        return 1;
      }
      if (r.won) {
        ++won;
        winFrames += r.frames;
      }
      if (losses && !r.won) {
        std::fprintf(stderr, "level %d seed %d: %s, %d enemies left, %d bricks, gate %s\n", level,
                     s, r.out ? "out" : "time up", r.enemiesLeft, r.bricksLeft,
                     r.gateOpen ? "open" : "hidden");
      }
      out += r.out ? 1 : 0;
      lost += r.healthLost[0];
      ownBurns += r.ownBurns[0];
    }
    char mean[32] = "-";
    if (won > 0) std::snprintf(mean, sizeof mean, "%ld", winFrames / won);
    std::printf("| %d | %d/%d | %d %% | %s | %d | %d | %ld | %d |\n", level, won, seeds,
                100 * won / seeds, mean, out, seeds - won - out, lost / seeds, ownBurns);
    std::fflush(stdout);
  }
  return 0;
}
