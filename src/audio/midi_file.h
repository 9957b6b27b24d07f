#pragma once
// What every sound device asks of a music file before it tries to play it.
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

// A standard MIDI file whose header is sound and whose announced tracks are all there, each
// whole. Bytes after the last announced track are ignored, as players do.
bool IsCompleteMidiFile(const std::vector<uint8_t>& bytes);

// Reads the music file (game file name) and throws GameError when it is missing or not a
// complete MIDI file, so that every device refuses the same files with the same words.
void CheckMusicFile(const std::string& gameName);

}  // namespace vt
