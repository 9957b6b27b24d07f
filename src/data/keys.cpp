#include "data/keys.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/places.h"
#include "engine/files.h"
#include "engine/le_bytes.h"

namespace vt {

namespace {
constexpr size_t kKeysFileSize = kKeyBindingCount * 4;  // one record of 80 bytes
const char* const kKeysFile = "keys.dat";
}  // namespace

void LoadKeyBindings(Game& g) {
  // A short file cannot fill the one record: keep every binding as it is rather than
  // filling some of them.
  const Outcome<std::vector<uint8_t>> data = ReadWholeFile(ReadSource(kKeysFile));
  if (!data || data->size() < kKeysFileSize) return;
  for (size_t i = 0; i < static_cast<size_t>(kKeyBindingCount); ++i) {
    g.KeyBindings[i] = GetInt32(data->data() + 4 * i);
  }
}

std::vector<uint8_t> EncodeKeyBindings(const std::array<int32_t, kKeyBindingCount>& bindings) {
  std::vector<uint8_t> data;
  data.reserve(kKeysFileSize);
  for (int32_t binding : bindings) Put32(data, static_cast<uint32_t>(binding));
  return data;
}

Outcome<> SaveKeyBindings(const Game& g) {
  const std::vector<uint8_t> data = EncodeKeyBindings(g.KeyBindings);
  // Written beside the old file and swapped in, so a failed save never leaves a truncated
  // keys.dat behind.
  return WriteFileReplacing(WriteTarget(kKeysFile), data);
}

}  // namespace vt
