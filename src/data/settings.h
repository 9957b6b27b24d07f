#pragma once
// The player's settings and their file: a few "name = value" lines of plain text, written
// where the game writes its files (see data/places.h). A missing file is a first start; a
// broken one costs only the lines that cannot be read, and says so.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/outcome.h"
#include "state/player_settings.h"

namespace vt {

inline constexpr const char* kSettingsFile = "settings.ini";
inline constexpr int kVolumeStep = 10;  // the options screen's step, in percent
// The room server's address as kept: a host name or address and a port, at most this long.
inline constexpr size_t kServerTextLimit = 64;
bool IsServerText(const std::string& v);

// The file's text for a set of settings.
std::string EncodeSettings(const PlayerSettings& s);
// Reads a file's text over the defaults in `out`: unknown names are skipped (a later version's
// file still reads); a line that cannot be read leaves its value as it was and is counted in
// `badLines` (line numbers from 1).
void DecodeSettings(const std::string& text, PlayerSettings& out, std::vector<int>* badLines);

// Reads the settings file (the player's, else the data folder's). Returns the defaults when
// there is none, with `note` saying so for the log; with a message for the player in `problem`
// when it cannot be read or some of it is broken.
PlayerSettings LoadSettings(std::string* note, std::string* problem);
// Writes the settings file atomically.
Outcome<> SaveSettings(const PlayerSettings& s);

}  // namespace vt
