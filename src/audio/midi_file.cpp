#include "audio/midi_file.h"

#include <cstring>

#include "engine/cp1251.h"
#include "engine/files.h"

namespace vt {
namespace {

// MIDI files store their numbers big-endian.
uint32_t GetBe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}
uint32_t GetBe16(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]);
}

}  // namespace

bool IsCompleteMidiFile(const std::vector<uint8_t>& bytes) {
  const size_t size = bytes.size();
  const uint8_t* b = bytes.data();
  if (size < 14 || std::memcmp(b, "MThd", 4) != 0) return false;
  const uint32_t headerLength = GetBe32(b + 4);
  if (headerLength < 6 || headerLength > size - 8) return false;
  const uint32_t format = GetBe16(b + 8);
  const uint32_t tracks = GetBe16(b + 10);
  if (format > 2 || tracks == 0) return false;
  // Chunks follow one another; unknown ones are skipped, a cut one ends the file too early.
  size_t at = 8 + static_cast<size_t>(headerLength);
  uint32_t found = 0;
  while (found < tracks) {
    if (size - at < 8) return false;
    const size_t length = GetBe32(b + at + 4);
    if (length > size - at - 8) return false;
    if (std::memcmp(b + at, "MTrk", 4) == 0) ++found;
    at += 8 + length;
  }
  return true;
}

void CheckMusicFile(const std::string& gameName) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(gameName, bytes)) {
    throw GameError("Не удалось открыть музыку " + Cp1251ToUtf8(gameName));
  }
  if (!IsCompleteMidiFile(bytes)) {
    throw GameError("Музыку " + Cp1251ToUtf8(gameName) +
                    " нельзя сыграть: файл повреждён или это не MIDI.");
  }
}

}  // namespace vt
