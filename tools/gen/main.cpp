// Content generator: turns the readable sources in assets/ into the game's data directory.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "gen/generators.h"

namespace {

// Returns 2 for main to exit with, which tells a wrong command line from a failed run's 1.
int Usage() {
  std::fprintf(stderr,
               "usage: vertushan-gen ASSETS_DIR OUT_DIR\n"
               "       vertushan-gen --contrast ASSETS_DIR        (prints the contrast table)\n"
               "       vertushan-gen --icons ASSETS_DIR OUT_DIR   (the desktop icons)\n"
               "       vertushan-gen --fuzz-seeds DATA_DIR OUT_DIR   (seed corpora for fuzz/)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool contrast = mode == "--contrast", icons = mode == "--icons";
  const bool seeds = mode == "--fuzz-seeds";
  // With --contrast argc is 3, with the other two modes 4. Without a mode argv[1] is already
  // ASSETS_DIR, so argc is 3 again, and a mistyped option such as --icon gets the usage text
  // instead of being taken for a folder.
  if (contrast ? argc != 3 : icons || seeds ? argc != 4 : (argc != 3 || mode.starts_with("--"))) {
    return Usage();
  }
  try {
    if (contrast) {
      std::fputs(gen::ArtContrastTable(argv[2]).c_str(), stdout);
      return 0;
    }
    if (icons) {
      gen::GenerateIcons(argv[2], argv[3]);
      return 0;
    }
    if (seeds) {
      gen::GenerateFuzzSeeds(argv[2], argv[3]);
      return 0;
    }
    std::filesystem::create_directories(argv[2]);
    // An exception from one generator skips those after it; nothing here removes what was already
    // written.
    gen::GenerateArt(argv[1], argv[2]);
    gen::GenerateData(argv[1], argv[2]);
    gen::GenerateLevels(argv[1], argv[2]);
    gen::GenerateAudio(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vertushan-gen: %s\n", e.what());
    return 1;
  }
  return 0;
}
