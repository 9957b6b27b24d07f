// Sounds and music: the seven effects the game loads by item number, and the six MIDI pieces.
#include "gen/audio.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "gen/gen_files.h"
#include "gen/generators.h"

namespace gen {
namespace {

namespace fs = std::filesystem;

// Effects in item order: the click, three bursts, three enemy deaths.
const char* const kEffects[] = {"clik",     "explode1", "explode2", "explode3",
                                "monster1", "monster2", "monster3"};
// The battle's, loaded after them: a wall falling as the arena closes, a round won.
const char* const kBattleEffects[] = {"wall", "win"};
constexpr int kPieces = 6;  // 0 the start-up piece, 1..5 one per world

}  // namespace

void GenerateAudio(const std::string& assets, const std::string& out) {
  std::vector<const char*> effects(std::begin(kEffects), std::end(kEffects));
  effects.insert(effects.end(), std::begin(kBattleEffects), std::end(kBattleEffects));
  for (const char* name : effects) {
    const fs::path source = fs::path(assets) / "sounds" / (std::string(name) + ".txt");
    WriteGeneratedFile(fs::path(out) / "sound" / (std::string(name) + ".wav"),
                       SynthesizeWav(source.string()));
  }
  for (int n = 0; n < kPieces; ++n) {
    const fs::path score = fs::path(assets) / "music" / (std::to_string(n) + ".txt");
    WriteGeneratedFile(fs::path(out) / "MIDI" / (std::to_string(n) + ".mid"),
                       ComposeMidi(score.string()));
  }
}

}  // namespace gen
