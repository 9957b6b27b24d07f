#pragma once
// Level files: 336 bytes, the arena column by column.
#include <array>
#include <string>
#include <vector>

#include "engine/outcome.h"
#include "state/game.h"

namespace vt {

std::string LevelFileName(const std::string& name);  // "Levels\" + name + ".bmw"
// Campaign level: keeps the arena when the file cannot be opened; fails (leaving the arena
// untouched) when it is shorter than 336 bytes.
Outcome<> LoadLevelFile(Game& g, uint8_t levelNumber);
// Reads a level file (game file name) into ArenaMap and the chips: false, with nothing
// changed, when it cannot be opened; a failure, with nothing changed, when it is too short
// or cannot be read (too large, a read error).
Outcome<bool> ReadLevelFile(Game& g, const std::string& name);
// The cells of a level file (game file name) without playing it; false when it cannot be
// read whole, for whatever reason (a picture of it is no place to report a fault).
bool PeekLevelFile(const std::string& name, std::array<Tile, kArenaBytes>& cells);

// True for the name of a campaign level, "1" to "25".
bool IsCampaignLevelName(const std::string& name);
// The names of the player's own level files ("Levels\<name>.bmw" in the data folder or his
// own), campaign levels left out: sorted, each once whatever its case, at most `limit`. Only
// names the editor could have typed are listed (letters, digits and ';', up to 15).
std::vector<std::string> OwnLevelNames(size_t limit);

}  // namespace vt
