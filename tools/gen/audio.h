#pragma once
// The two halves of the audio generator: effects synthesised from layer descriptions, music
// written from compact scores.
#include <cstdint>
#include <string>
#include <vector>

namespace gen {

// A RIFF WAVE file (16-bit mono PCM) synthesised from a sound source file.
std::vector<uint8_t> SynthesizeWav(const std::string& sourcePath);

// A type 1 Standard MIDI File written from a score file.
std::vector<uint8_t> ComposeMidi(const std::string& scorePath);

}  // namespace gen
