// vertushan-headless --data DIR [--seed N] [--no-draw] SCRIPT
// Runs the game without a window or sound device, as the script says (see runner.h).
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "headless/runner.h"

namespace {

int Usage() {
  std::cerr << "usage: vertushan-headless --data DIR [--seed N] [--no-draw] SCRIPT\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir, scriptPath;
  std::optional<uint64_t> seed;
  bool draw = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--data" && i + 1 < argc) {
      dataDir = argv[++i];
    } else if (arg == "--no-draw") {
      draw = false;
    } else if (arg == "--seed" && i + 1 < argc) {
      const std::string v = argv[++i];
      uint64_t n = 0;
      auto res = std::from_chars(v.data(), v.data() + v.size(), n);
      if (v.empty() || res.ec != std::errc() || res.ptr != v.data() + v.size()) {
        std::cerr << "bad seed '" << v << "' (0 .. 18446744073709551615)\n";
        return 2;
      }
      seed = n;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (scriptPath.empty()) {
      scriptPath = arg;
    } else {
      return Usage();
    }
  }
  if (dataDir.empty() || scriptPath.empty()) return Usage();

  // The script is named relative to where we were started, before entering the data dir.
  std::ifstream in(scriptPath, std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << scriptPath << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();

  vt::headless::Runner runner(seed, dataDir);
  runner.SetDrawing(draw);
  const std::string error = runner.RunScript(text.str());
  if (!error.empty()) {
    std::cerr << scriptPath << ": " << error << "\n";
    return 1;
  }
  return 0;
}
