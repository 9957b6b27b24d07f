#include "net/state_check.h"

#include "state/play_state.h"

namespace vt::net {

HashCheck::Result StateCheck::AfterFrame(const Game& g, int machine, uint32_t done, bool levelEnded,
                                         const std::function<void(const Message&)>& tell) {
  if (levelEnded) levelHashes_.push_back(PlayStateHash(g));
  if (done % kHashEvery != 0) return {};
  const uint64_t h = PlayStateHash(g);
  Message m;
  m.kind = Kind::Hash;
  m.hash = {static_cast<uint8_t>(machine), done, h};
  tell(m);
  return hashes_.Own(done, h);
}

HashCheck::Result StateCheck::Their(int from, const Hash& h, uint32_t now) {
  if (h.machine != from) return HashCheck::Result{"a hash in another's name"};
  return hashes_.Their(from, h.frame, h.hash, now);
}

}  // namespace vt::net
