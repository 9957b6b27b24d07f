#pragma once
// The state hashes of a network game compared: this machine's own after every kHashEvery-th
// frame, and the others' as they come. Bounded whatever the others send: a machine's hashes
// come once each, in order, for frames not long past and not far ahead; anything else is no
// honest game's and refused. The game's end has a hash of its own, after whatever frame it
// ended: a machine that ends elsewhere, or plays on past another's end, is out of step.
// No sockets and no clock.
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "net/lockstep.h"
#include "net/protocol.h"

namespace vt::net {

inline constexpr uint32_t kHashEvery = 30;

class HashCheck {
 public:
  // Own hashes kept for machines that lag: the last this many.
  static constexpr size_t kOwnKept = 32;

  struct Result {
    std::string refused;  // why the hash is not one an honest machine sends; "" when it is
    bool differ = false;  // a hash compared and found different
    uint32_t frame = 0;   // the frame of that difference
  };

  void Reset();
  // This machine's hash after `frame`; `end`: the game ended after it.
  Result Own(uint32_t frame, uint64_t hash, bool end = false);
  // Machine m's hash after `frame`, with this machine about to run frame `now`; `end`: its
  // game ended after it, and nothing more comes of it.
  Result Their(int machine, uint32_t frame, uint64_t hash, uint32_t now, bool end = false);

  // Machine m's hashes still to be compared are dropped, but for its game's end: it has left.
  void Forget(int machine);

  uint32_t Compared() const { return compared_; }
  // This machine's game has ended and its end is hashed.
  bool OwnEnded() const { return ownEnd_ != kNoEnd; }
  // This machine's hashes kept, oldest first.
  const std::deque<std::pair<uint32_t, uint64_t>>& OwnHashes() const { return own_; }
  // Hashes held, own and others', for the tests of the bound.
  size_t Held() const;

 private:
  struct Theirs {
    uint32_t frame;
    uint64_t hash;
    bool end;
  };
  static constexpr uint32_t kNoEnd = UINT32_MAX;
  Result Compare(uint32_t frame, uint64_t hash, bool end);
  std::deque<std::pair<uint32_t, uint64_t>> own_;
  uint32_t ownEnd_ = kNoEnd;  // the frame this machine's game ended after
  // Others' hashes for frames this machine has not reached yet.
  std::array<std::deque<Theirs>, kMachines> early_;
  std::array<uint32_t, kMachines> last_{};  // the frame of each machine's last hash
  std::array<bool, kMachines> ended_{};     // its game's end came
  uint32_t compared_ = 0;
};

}  // namespace vt::net
