// Replay files (.vtr). The game reads the input as the window does when a replay is named on
// its command line, and one it accepts is played back from start-up to its end. The last 8
// bytes are a checksum of the rest, which the fuzzer would never hit: it is put right first.
#define XXH_INLINE_ALL  // header-only, as the game uses it
#include <xxhash.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/keyboard.h"
#include "harness.h"
#include "replay/format.h"

namespace {

// Longer replays are only read: played back they would take minutes each.
constexpr uint64_t kMaxFramesPlayed = 3000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() >= 8) {
    const uint64_t sum = XXH3_64bits(bytes.data(), bytes.size() - 8);
    for (size_t i = 0; i < 8; ++i)
      bytes[bytes.size() - 8 + i] = static_cast<uint8_t>(sum >> (8 * i));
  }
  const vt::Outcome<vt::replay::Replay> read =
      vt::replay::ReadReplay(bytes, vt::KeyboardState::kCodeCount);
  if (!read) {
    // The player is told why in these words.
    volatile size_t told = read.Failure().message.size() + read.Failure().reason.size();
    (void)told;
    return 0;
  }
  const vt::replay::Replay& replay = *read;
  // Whatever the file, the reader never holds more than its bounds.
  if (replay.events.size() > vt::replay::kMaxEvents ||
      replay.changes.size() > vt::replay::kMaxChanges)
    __builtin_trap();
  if (replay.frames > kMaxFramesPlayed) return 0;
  vt::fuzz::PlayReplay(replay);
  return 0;
}
