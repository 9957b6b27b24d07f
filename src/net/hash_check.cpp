#include "net/hash_check.h"

namespace vt::net {

void HashCheck::Reset() {
  own_.clear();
  for (auto& e : early_) e.clear();
  last_.fill(0);
  compared_ = 0;
}

void HashCheck::Forget(int machine) {
  if (machine >= 0 && machine < kMachines) early_[static_cast<size_t>(machine)].clear();
}

size_t HashCheck::Held() const {
  size_t n = own_.size();
  for (const auto& e : early_) n += e.size();
  return n;
}

HashCheck::Result HashCheck::Compare(uint32_t frame, uint64_t hash) {
  Result r;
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

HashCheck::Result HashCheck::Own(uint32_t frame, uint64_t hash) {
  own_.emplace_back(frame, hash);
  while (own_.size() > kOwnKept) own_.pop_front();
  Result r;
  for (int m = 0; m < kMachines; ++m) {
    auto& early = early_[static_cast<size_t>(m)];
    while (!early.empty() && early.front().first <= frame) {
      const auto [f, h] = early.front();
      early.pop_front();
      if (f != frame) continue;  // a frame this machine never hashed: nothing to compare
      ++compared_;
      if (h != hash && !r.differ) {
        r.differ = true;
        r.frame = frame;
      }
    }
  }
  return r;
}

HashCheck::Result HashCheck::Their(int machine, uint32_t frame, uint64_t hash, uint32_t now) {
  Result r;
  if (machine < 0 || machine >= kMachines) {
    r.refused = "a hash of no machine";
    return r;
  }
  const size_t i = static_cast<size_t>(machine);
  // Each machine hashes after frames kHashEvery, 2 * kHashEvery, ..., sends each hash once,
  // reliably and so in order, and runs at most kMaxAhead frames ahead of any other.
  if (frame == 0 || frame % kHashEvery != 0) {
    r.refused = "a hash of a frame never hashed";
  } else if (frame <= last_[i]) {
    r.refused = "a hash of a frame hashed already";
  } else if (static_cast<uint64_t>(frame) > static_cast<uint64_t>(now) + kMaxAhead) {
    r.refused = "a hash of a frame far ahead";
  } else if (!own_.empty() && frame < own_.front().first) {
    r.refused = "a hash of a frame long past";
  }
  if (!r.refused.empty()) return r;
  last_[i] = frame;
  if (!own_.empty() && frame <= own_.back().first) return Compare(frame, hash);
  early_[i].emplace_back(frame, hash);
  return r;
}

}  // namespace vt::net
