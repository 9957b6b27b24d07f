#pragma once
// File names as the game writes them ("Levels\7.bmw"): '\' separates folders and every
// lookup ignores case, as on the file system the game was made for. Names are relative
// to the working directory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/outcome.h"

namespace vt {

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

// Reads the whole file in blocks. Fails when it is missing, not a plain file, larger than
// `limit` (at most kMaxReadFileBytes) or unreadable; the message is `lead` + ": " + what went
// wrong in Russian words + ".", `lead` by default "Не удалось прочитать файл <name>".
Outcome<std::vector<uint8_t>> ReadWholeFile(const std::string& gameName,
                                            uint64_t limit = kMaxReadFileBytes,
                                            const std::string& lead = {});

// Writes the file so that a failure never leaves a truncated file behind: the data go to
// a temporary file of its own beside it, which then replaces the old one. A symbolic link at
// the name is replaced by the file, never written through (a planted link must not make the
// game write elsewhere); the old file's permissions are kept; a read-only file is not
// replaced. A failure leaves nothing behind.
Outcome<> WriteFileReplacing(const std::string& gameName, const std::vector<uint8_t>& data);

// Writes a file that must not replace anything, as WriteFileReplacing writes: the whole file
// appears under the name at once, or nothing does. False, writing nothing, when anything (a
// file, a link, even a dangling one) already has the name, so that two games choosing the
// same name at once never lose one's file. Fails on other faults.
Outcome<bool> WriteNewFile(const std::string& gameName, const std::vector<uint8_t>& data);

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

// Makes a folder (and the folders above it) unless it is there.
Outcome<> CreateFolder(const std::string& gameFolder);
// Removes a file; false when it could not be removed.
bool RemoveFile(const std::string& gameName);

// A system error code (errno) in Russian words, lower case, no full stop: the player reads
// these, so they never show the system's English text.
std::string SystemErrorText(int err);
// The same code in the system's plain English words, for the log.
std::string SystemErrorReason(int err);

}  // namespace vt
