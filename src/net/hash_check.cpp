#include "net/hash_check.h"

namespace vt::net {

void HashCheck::Reset() {
  own_.clear();
  for (auto& e : early_) e.clear();
  last_.fill(0);
  ended_.fill(false);
  ownEnd_ = kNoEnd;
  compared_ = 0;
}

void HashCheck::Forget(int machine) {
  if (machine < 0 || machine >= kMachines) return;
  // Its game's end still counts: a machine that played out closes and goes.
  std::erase_if(early_[static_cast<size_t>(machine)], [](const Theirs& t) { return !t.end; });
}

size_t HashCheck::Held() const {
  size_t n = own_.size();
  for (const auto& e : early_) n += e.size();
  return n;
}

HashCheck::Result HashCheck::Compare(uint32_t frame, uint64_t hash, bool end) {
  Result r;
  // Its game ended at a frame this machine has gone past, or ended at otherwise: out of step.
  if (end && ownEnd_ != frame) {
    r.differ = true;
    r.frame = frame;
    return r;
  }
  for (const auto& [f, h] : own_) {
    if (f != frame) continue;
    ++compared_;
    if (h != hash) {
      r.differ = true;
      r.frame = frame;
    }
  }
  return r;
}

HashCheck::Result HashCheck::Own(uint32_t frame, uint64_t hash, bool end) {
  own_.emplace_back(frame, hash);
  while (own_.size() > kOwnKept) own_.pop_front();
  if (end) ownEnd_ = frame;
  Result r;
  auto differ = [&r](uint32_t f) {
    if (r.differ) return;
    r.differ = true;
    r.frame = f;
  };
  for (int m = 0; m < kMachines; ++m) {
    auto& early = early_[static_cast<size_t>(m)];
    while (!early.empty() && early.front().frame <= frame) {
      const Theirs t = early.front();
      // Its end at this very frame waits for this machine's own, which may follow.
      if (t.frame == frame && t.end && !end) break;
      early.pop_front();
      if (t.frame != frame) {
        // A frame this machine never hashed: nothing to compare, unless the other's game
        // ended there and this one went on.
        if (t.end) differ(t.frame);
        continue;
      }
      ++compared_;
      if (t.hash != hash) differ(frame);
    }
  }
  return r;
}

HashCheck::Result HashCheck::Their(int machine, uint32_t frame, uint64_t hash, uint32_t now,
                                   bool end) {
  Result r;
  if (machine < 0 || machine >= kMachines) {
    r.refused = "a hash of no machine";
    return r;
  }
  const size_t i = static_cast<size_t>(machine);
  // Each machine hashes after frames kHashEvery, 2 * kHashEvery, ..., sends each hash once,
  // reliably and so in order, and runs at most kMaxAhead frames ahead of any other; the
  // game's end, after any frame, is the last.
  if (ended_[i]) {
    r.refused = "a hash after the game's end";
  } else if (frame == 0 || (!end && frame % kHashEvery != 0)) {
    r.refused = "a hash of a frame never hashed";
  } else if (frame < last_[i] || (frame == last_[i] && !end)) {
    r.refused = "a hash of a frame hashed already";
  } else if (static_cast<uint64_t>(frame) > static_cast<uint64_t>(now) + kMaxAhead) {
    r.refused = "a hash of a frame far ahead";
  } else if (!own_.empty() && frame < own_.front().first) {
    r.refused = "a hash of a frame long past";
  }
  if (!r.refused.empty()) return r;
  last_[i] = frame;
  ended_[i] = end;
  if (!own_.empty() && frame <= own_.back().first) return Compare(frame, hash, end);
  early_[i].push_back({frame, hash, end});
  return r;
}

}  // namespace vt::net
