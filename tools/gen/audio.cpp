// Sounds and music: the seven effects the game loads by item number, and the six MIDI pieces.
#include "gen/audio.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gen/generators.h"

namespace gen {
namespace {

namespace fs = std::filesystem;

// Effects in item order: the click, three bursts, three enemy deaths.
const char* const kEffects[] = {"clik",     "explode1", "explode2", "explode3",
                                "monster1", "monster2", "monster3"};
constexpr int kPieces = 6;  // 0 the start-up piece, 1..5 one per world

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void GenerateAudio(const std::string& assets, const std::string& out) {
  for (const char* name : kEffects) {
    const fs::path source = fs::path(assets) / "sounds" / (std::string(name) + ".txt");
    WriteFile(fs::path(out) / "sound" / (std::string(name) + ".wav"),
              SynthesizeWav(source.string()));
  }
  for (int n = 0; n < kPieces; ++n) {
    const fs::path score = fs::path(assets) / "music" / (std::to_string(n) + ".txt");
    WriteFile(fs::path(out) / "MIDI" / (std::to_string(n) + ".mid"), ComposeMidi(score.string()));
  }
}

}  // namespace gen
