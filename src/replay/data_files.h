#pragma once
// The data files a game is played with. A replay plays back only with the same files: a
// changed picture size or level changes the game.
#include <cstdint>
#include <string>
#include <vector>

namespace vt::replay {

// Every file the game reads by its fixed name, in a fixed order; the player's own key file
// is not among them (a replay carries its key bindings).
std::vector<std::string> GameDataFiles();

// XXH3-64 over each name, whether it is there, and its contents (working directory; a
// campaign level of the player's own instead of the shipped one, as the game reads it).
uint64_t DataFilesHash();

// The game's version, as a replay records it.
const char* GameVersion();

}  // namespace vt::replay
