/*
 * Sends this machine's hash of a frame to the others and enters it, and theirs, in one HashCheck,
 * whose result goes back to the caller.
 */
#include "net/state_check.h"

namespace vt::net {

HashCheck::Result StateCheck::Own(int machine, uint32_t done, uint64_t h,
                                  const std::function<void(const Message&)>& tell, bool end) {
  Message m;
  m.kind = Kind::Hash;
  m.hash = {static_cast<uint8_t>(machine), done, h, static_cast<uint8_t>(end ? 1 : 0)};
  tell(m);
  return hashes_.Own(done, h, end);
}

HashCheck::Result StateCheck::Their(int from, const Hash& h, uint32_t now) {
  // Refused before hashes_ sees it: a hash naming machine 2 but come from 1 changes nothing there.
  if (h.machine != from) return HashCheck::Result{"a hash in another's name"};
  return hashes_.Their(from, h.frame, h.hash, now, h.end != 0);
}

}  // namespace vt::net
