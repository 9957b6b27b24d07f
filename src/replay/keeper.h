#pragma once
// The replays folder: every game played is kept there, the newest kKeptReplays of them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/outcome.h"

namespace vt::replay {

inline constexpr const char* kReplayFolder = "replays";
inline constexpr const char* kReplayExtension = ".vtr";
inline constexpr size_t kKeptReplays = 20;

// Writes `file` as replays\<stamp>_<n>.vtr where the game writes its files (the data folder or
// the player's own, see data/places.h), n one more than the highest number kept there, then
// removes the oldest of the folder's replays beyond kKeptReplays, by that number (names of
// older games, <stamp>.vtr and <stamp>-<n>.vtr, count as older than every numbered one), never
// the one just written. `stamp` is the local date and time as the platform gives it,
// "YYYY-MM-DD_HH-MM-SS". Nothing is ever written over, and only names of these forms are ever
// removed. Returns the name written.
Outcome<std::string> KeepReplay(const std::vector<uint8_t>& file, const std::string& stamp);

}  // namespace vt::replay
