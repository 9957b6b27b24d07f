#pragma once
// Character records: players.dat and enemy.dat, 1040-byte records back to back.
#include <cstdint>
#include <string>
#include <vector>

#include "state/game.h"

namespace vt {

// Fills `list` from a file; leaves it as it was when the file cannot be read.
// Returns false in that case, with the reason in `why` (if given). Trailing bytes that do
// not fill a record are ignored.
bool LoadCharacterFile(const std::string& gameName, TPlayerStack& list, std::string* why = nullptr);
TPlayerStack DecodeCharacterRecords(const std::vector<uint8_t>& data);
std::vector<uint8_t> EncodeCharacterRecord(const TPlayerStackItem& item);

}  // namespace vt
