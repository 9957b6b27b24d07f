#pragma once
// Character records: players.dat and enemy.dat, 1040-byte records back to back.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/outcome.h"
#include "state/game.h"

namespace vt {

// The records of a file; fails when it cannot be read. Trailing bytes that do not fill a
// record are ignored.
Outcome<TPlayerStack> LoadCharacterFile(const std::string& gameName);
TPlayerStack DecodeCharacterRecords(const std::vector<uint8_t>& data);
std::vector<uint8_t> EncodeCharacterRecord(const TPlayerStackItem& item);

}  // namespace vt
