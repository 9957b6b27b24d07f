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

// The names of every entry in a folder (game name; "" is the working directory), in no
// particular order; empty when the folder cannot be read.
std::vector<std::string> ListFolder(const std::string& gameFolder);

// True when the file exists and can be opened for reading (nothing is left open).
bool FileExists(const std::string& gameName);

// No file the game reads whole is anywhere near this; a larger one is refused unread.
inline constexpr uint64_t kMaxReadFileBytes = 128ull << 20;

// Reads the whole file in blocks; false when it is missing, not a plain file, larger than
// `limit` (at most kMaxReadFileBytes) or unreadable, with the reason in Russian words in `why`
// (if given).
bool ReadWholeFile(const std::string& gameName, std::vector<uint8_t>& out,
                   std::string* why = nullptr, uint64_t limit = kMaxReadFileBytes);

// Writes the file so that a failure never leaves a truncated file behind: the data go to
// a temporary file of its own beside it, which then replaces the old one. A symbolic link at
// the name is replaced by the file, never written through (a planted link must not make the
// game write elsewhere); the old file's permissions are kept; a read-only file is not
// replaced. Throws GameError on failure, leaving nothing behind.
void WriteFileReplacing(const std::string& gameName, const std::vector<uint8_t>& data);

// Writes a file that must not replace anything, as WriteFileReplacing writes: the whole file
// appears under the name at once, or nothing does. False, writing nothing, when anything (a
// file, a link, even a dangling one) already has the name, so that two games choosing the
// same name at once never lose one's file. Throws GameError on other failures.
bool WriteNewFile(const std::string& gameName, const std::vector<uint8_t>& data);

// While one lives, WriteFileReplacing writes nothing and succeeds: a replay re-enacts the saves
// of a game played long ago, which must not overwrite what is on disk now.
class WritesWithheld {
 public:
  WritesWithheld();
  ~WritesWithheld();
  WritesWithheld(const WritesWithheld&) = delete;
  WritesWithheld& operator=(const WritesWithheld&) = delete;
};
// True while a WritesWithheld lives.
bool WritesAreWithheld();

// Makes a folder (and the folders above it) unless it is there; throws GameError.
void CreateFolder(const std::string& gameFolder);
// Removes a file; false when it could not be removed.
bool RemoveFile(const std::string& gameName);

// A system error code (errno) in Russian words, lower case, no full stop: the player reads
// these, so they never show the system's English text.
std::string SystemErrorText(int err);

}  // namespace vt
