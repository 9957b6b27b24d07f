#pragma once
// File names as the game writes them ("Levels\7.bmw"): '\' separates folders and every
// lookup ignores case, as on the file system the game was made for. Names are relative
// to the working directory.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vt {

// Raised for any file or device error; the event that raised it is abandoned and the
// message is shown to the player (see app/events.h). The message is UTF-8.
class GameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The real path of a game file name: each existing component is matched without regard
// to case; components that do not exist keep the case given.
std::string ResolvePath(const std::string& gameName);

// True when the file exists and can be opened for reading (nothing is left open).
bool FileExists(const std::string& gameName);

// Reads the whole file; false when it cannot be opened.
bool ReadWholeFile(const std::string& gameName, std::vector<uint8_t>& out);

// Writes the file so that a failure never leaves a truncated file behind: the data go to
// a new file beside it, which then replaces the old one. Throws GameError on failure.
void WriteFileReplacing(const std::string& gameName, const std::vector<uint8_t>& data);

}  // namespace vt
