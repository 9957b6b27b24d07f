#pragma once
// The state check of a network game, in one place: after every kHashEvery-th frame this
// machine's state hash goes to the others and is compared with theirs as they come
// (HashCheck), and the hash at every level's and battle round's end is kept for the runner's
// dumps. A difference ends the game on every machine.
#include <cstdint>
#include <functional>
#include <vector>

#include "net/hash_check.h"
#include "net/protocol.h"
#include "state/game.h"

namespace vt::net {

class StateCheck {
 public:
  void Begin() { hashes_.Reset(); }
  // Frame `done` has run on g (`levelEnded`: a level's or round's result just came up). When
  // its hash is due, `tell` sends it to the others, and it is compared with theirs.
  HashCheck::Result AfterFrame(const Game& g, int machine, uint32_t done, bool levelEnded,
                               const std::function<void(const Message&)>& tell);
  // Machine `from` sent `h`, with this machine about to run frame `now`.
  HashCheck::Result Their(int from, const Hash& h, uint32_t now);
  // A machine gone: what it said of frames to come counts no more.
  void Forget(int machine) { hashes_.Forget(machine); }

  const std::vector<uint64_t>& LevelHashes() const { return levelHashes_; }
  uint32_t Compared() const { return hashes_.Compared(); }
  size_t Held() const { return hashes_.Held(); }

 private:
  HashCheck hashes_;
  std::vector<uint64_t> levelHashes_;
};

}  // namespace vt::net
