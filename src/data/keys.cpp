#include "data/keys.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/files.h"

namespace vt {

namespace {
constexpr size_t kKeysFileSize = kKeyBindingCount * 4;  // one record of 80 bytes
const char* const kKeysFile = "keys.dat";
}  // namespace

void LoadKeyBindings(Game& g) {
  std::vector<uint8_t> data;
  // A short file cannot fill the one record: keep every binding as it is rather than
  // filling some of them.
  if (!ReadWholeFile(kKeysFile, data) || data.size() < kKeysFileSize) return;
  for (size_t i = 0; i < static_cast<size_t>(kKeyBindingCount); ++i) {
    const uint8_t* p = data.data() + 4 * i;
    uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                 (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    g.KeyBindings[i] = static_cast<int32_t>(v);
  }
}

void SaveKeyBindings(const Game& g) {
  std::vector<uint8_t> data;
  data.reserve(kKeysFileSize);
  for (int32_t binding : g.KeyBindings) {
    uint32_t v = static_cast<uint32_t>(binding);
    for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<uint8_t>(v >> shift));
  }
  // Written beside the old file and swapped in, so a failed save never leaves a truncated
  // keys.dat behind.
  WriteFileReplacing(kKeysFile, data);
}

}  // namespace vt
