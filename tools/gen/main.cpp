// Content generator: turns the readable sources in assets/ into the game's data directory.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "gen/generators.h"

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--fuzz-seeds") {
    try {
      gen::GenerateFuzzSeeds(argv[2], argv[3]);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "vertushan-gen: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: vertushan-gen ASSETS_DIR OUT_DIR\n"
                 "       vertushan-gen --contrast ASSETS_DIR   (prints the contrast table)\n"
                 "       vertushan-gen --fuzz-seeds DATA_DIR OUT_DIR   (seed corpora for fuzz/)\n");
    return 2;
  }
  try {
    if (std::string(argv[1]) == "--contrast") {
      std::fputs(gen::ArtContrastTable(argv[2]).c_str(), stdout);
      return 0;
    }
    std::filesystem::create_directories(argv[2]);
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
