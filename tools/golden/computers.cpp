// vertushan-golden-computers --data DIR --seed N [--frames LIMIT]
// Writes the runner script of a two-player campaign to stdout: player 1 a person who holds his
// bomb key and sits on his bombs until he is out, player 2 a strong computer player who plays
// on through level 3. At every result screen it waits, then clicks on (a fallen player buys a
// new life there if his points reach it); it stops on the result screen of level 3, or after
// LIMIT play frames. The script, run with --record, is the golden game.
#include <cstdlib>
#include <iostream>
#include <string>

#include "headless/runner.h"

namespace {

class Writer {
 public:
  explicit Writer(vt::headless::Runner& runner) : runner_(runner) {}

  // Runs a line and writes it; frames are run one by one but written together.
  void Do(const std::string& line) {
    Flush();
    Run(line);
    script_ += line + "\n";
  }
  void Frame() {
    Run("frames 1");
    ++pending_;
  }
  void Flush() {
    if (pending_ > 0) script_ += "frames " + std::to_string(pending_) + "\n";
    pending_ = 0;
  }
  const std::string& Script() {
    Flush();
    return script_;
  }

 private:
  void Run(const std::string& line) {
    const std::string e = runner_.RunScript(line);
    if (!e.empty()) {
      std::cerr << "script: " << e << "\n";
      std::exit(1);
    }
  }

  vt::headless::Runner& runner_;
  std::string script_;
  int pending_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::string data;
  uint64_t seed = 1;
  int limit = 30000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--data") data = argv[i + 1];
    if (a == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
    if (a == "--frames") limit = std::atoi(argv[i + 1]);
  }
  if (data.empty()) {
    std::cerr << "usage: vertushan-golden-computers --data DIR --seed N [--frames LIMIT]\n";
    return 2;
  }
  vt::headless::Runner runner(seed, data);
  Writer w(runner);
  // Splash, menu, setup: slots 1 and 2 on, slot 2's button clicked thrice (strong), campaign,
  // "В БОЙ!", a click on the opening story.
  for (const char* line :
       {"activate",         "frames 3",         "mouse 320 300",    "button left down",
        "button left up",   "frames 70",        "mouse 135 100",    "button left down",
        "frames 1",         "button left up",   "mouse 600 300",    "frames 90",
        "mouse 90 110",     "button left down", "button left up",   "mouse 240 110",
        "button left down", "button left up",   "frames 1",         "mouse 240 134",
        "button left down", "button left up",   "button left down", "button left up",
        "button left down", "button left up",   "frames 3",         "mouse 325 468",
        "button left down", "frames 1",         "button left up",   "frames 5",
        "mouse 600 300",    "button left down", "button left up",   "key ctrl down"})
    w.Do(line);
  vt::Game& g = runner.game();
  int frames = 0;
  bool holding = true;
  while (frames < limit) {
    if (g.ScreenState == vt::Screen::ssLevelResult) {
      w.Do("frames 40");
      if (g.LevelNumber >= 3 || g.PlayerSlot[1].Health <= 0) break;
      w.Do("button left down");
      w.Do("button left up");
      if (g.ScreenState != vt::Screen::ssPlay) break;
      continue;
    }
    if (g.ScreenState != vt::Screen::ssPlay) break;
    if (holding && g.PlayerSlot[0].Health <= 0) {
      w.Do("key ctrl up");
      holding = false;
    }
    w.Frame();
    ++frames;
  }
  std::cerr << "level " << g.LevelNumber << ", screen " << int(g.ScreenState) << ", player 1 "
            << g.PlayerSlot[0].Health << " health " << g.PlayerSlot[0].Score << " points, player 2 "
            << g.PlayerSlot[1].Health << " health " << g.PlayerSlot[1].Score << " points, "
            << runner.FramesRun() << " frames\n";
  std::cout << w.Script();
  return 0;
}
