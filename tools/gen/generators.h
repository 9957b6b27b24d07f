#pragma once
// The parts of the content generator. Each reads its sources under `assets` and writes
// finished files into `out`; each throws std::runtime_error with a clear message on bad input.
#include <string>

namespace gen {

void GenerateArt(const std::string& assets, const std::string& out);     // the six .dxg
void GenerateData(const std::string& assets, const std::string& out);    // .dat, stories, keys
void GenerateLevels(const std::string& assets, const std::string& out);  // campaign levels
void GenerateAudio(const std::string& assets, const std::string& out);   // effects and music

// The desktop icon in every size of kIconSizes, as "<size>.png" (RGBA, square).
constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};
void GenerateIcons(const std::string& assets, const std::string& out);

// Seed corpora for the fuzz targets (fuzz/README.md), from a generated data directory.
void GenerateFuzzSeeds(const std::string& data, const std::string& out);

// The contrast table of the heroes and tiles built from `assets` (assets/art/contrast.md).
std::string ArtContrastTable(const std::string& assets);

}  // namespace gen
