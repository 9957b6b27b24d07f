#pragma once
// The state check of a network game, in one place: after every kHashEvery-th frame, once
// every machine's real input for it is in, this machine's state hash goes to the others and
// is compared with theirs as they come (HashCheck), and the hash at every level's and battle
// round's end is kept for the runner's dumps; the state at the game's end, after whatever
// frame, is compared too. A difference ends the game on every machine.
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "net/hash_check.h"
#include "net/protocol.h"

namespace vt::net {

class StateCheck {
 public:
  void Begin() { hashes_.Reset(); }
  // This machine's (number `machine`) confirmed hash `h` after `done` frames: `tell` sends it
  // to the others, and it is compared with theirs.
  HashCheck::Result Own(int machine, uint32_t done, uint64_t h,
                        const std::function<void(const Message&)>& tell, bool end = false);
  // The confirmed hash of a frame that brought a level's or a round's result up.
  void LevelEnded(uint64_t h) { levelHashes_.push_back(h); }
  // Machine `from` sent `h`, with this machine about to run frame `now`.
  HashCheck::Result Their(int from, const Hash& h, uint32_t now);
  // A machine gone: what it said of frames to come counts no more.
  void Forget(int machine) { hashes_.Forget(machine); }

  const std::vector<uint64_t>& LevelHashes() const { return levelHashes_; }
  const std::deque<std::pair<uint32_t, uint64_t>>& OwnHashes() const { return hashes_.OwnHashes(); }
  uint32_t Compared() const { return hashes_.Compared(); }
  bool OwnEnded() const { return hashes_.OwnEnded(); }
  size_t Held() const { return hashes_.Held(); }

 private:
  HashCheck hashes_;
  std::vector<uint64_t> levelHashes_;
};

}  // namespace vt::net
