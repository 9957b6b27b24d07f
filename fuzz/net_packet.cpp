// libFuzzer target: the network game's packet reader, then what a game makes of a packet
// that reads (the lockstep's checks of frames and slots). Neither may crash or run away on any
// bytes; a message that reads must write back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "net/lockstep.h"
#include "net/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<vt::net::Message> m = vt::net::Decode(data, size);
  if (!m) return 0;
  const std::vector<uint8_t> again = vt::net::Encode(*m);
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  if (m->kind == vt::net::Kind::Inputs) {
    vt::net::Lockstep ls;
    ls.Begin({0, 1, 2, 3}, 0x0F);
    ls.Receive(m->inputs);
    while (ls.WaitingFor() < 0 && ls.Frame() < 64) ls.Take();
  }
  return 0;
}
