/*
 * Holds a queue of input frames for each machine, whose front is frame first_[k], and for each
 * receiver the first frame it lacks of every machine. Keep appends at the back, TakeAcks moves a
 * receiver's marks forward, Trim pops what no receiver lacks, and Lacked cuts messages from the
 * rest. Begin clears the receivers, so they are added after it.
 */
#include "net/kept_inputs.h"

#include <algorithm>

namespace vt::net {

void KeptInputs::Begin(uint32_t first, const std::array<uint8_t, kMachines>& slots) {
  for (auto& k : kept_) k.clear();
  first_.fill(first);
  slots_ = slots;
  begin_ = first;
  receivers_.clear();
}

void KeptInputs::AddReceiver(int id, int machine) {
  Receiver& r = receivers_[id];
  r.machine = machine;
  r.has.fill(begin_);
}

void KeptInputs::RemoveReceiver(int id) {
  receivers_.erase(id);
}

std::vector<int> KeptInputs::Receivers() const {
  std::vector<int> ids;
  for (const auto& [id, r] : receivers_) ids.push_back(id);
  return ids;
}

void KeptInputs::Keep(int machine, const Inputs& in, uint32_t from, uint32_t to) {
  const size_t k = static_cast<size_t>(machine);
  // Frames already kept are skipped: with 99 the last one, a call for [98, 103) adds 100 to 102.
  // `from` must not lie past End, or later frames would sit at the wrong places.
  for (uint32_t f = std::max(from, End(machine)); f < to; ++f)
    kept_[k].push_back(in.frames[f - in.first]);
}

bool KeptInputs::TakeAcks(int id, const Inputs& in, uint8_t counted) {
  const auto it = receivers_.find(id);
  if (it == receivers_.end()) return true;
  for (int m = 0; m < kMachines; ++m) {
    const size_t k = static_cast<size_t>(m);
    if (!((in.ackMask >> m) & 1) || !((counted >> m) & 1)) continue;
    // Equal to End is fine and means the receiver has everything.
    if (in.ack[k] > End(m)) return false;
    // Messages may arrive out of order, so an older acknowledgement never moves the mark back.
    it->second.has[k] = std::max(it->second.has[k], in.ack[k]);
  }
  return true;
}

void KeptInputs::Trim() {
  for (int m = 0; m < kMachines; ++m) {
    const size_t k = static_cast<size_t>(m);
    uint32_t lowest = End(m);
    for (const auto& [id, r] : receivers_) {
      // A machine's own receiver never gets its input and so doesn't hold it back.
      if (r.machine != m) lowest = std::min(lowest, r.has[k]);
    }
    while (first_[k] < lowest && !kept_[k].empty()) {
      kept_[k].pop_front();
      ++first_[k];
    }
  }
}

std::vector<Inputs> KeptInputs::Lacked(int id, int only, bool all) const {
  std::vector<Inputs> out;
  const auto it = receivers_.find(id);
  if (it == receivers_.end()) return out;
  const Receiver& r = it->second;
  for (int m = 0; m < kMachines; ++m) {
    const size_t k = static_cast<size_t>(m);
    if (m == r.machine || (only >= 0 && m != only) || kept_[k].empty()) continue;
    uint32_t from = std::max(r.has[k], first_[k]);
    do {
      const uint32_t end = std::min(End(m), from + static_cast<uint32_t>(kMaxFramesPerInputs));
      if (from >= end) break;
      Inputs in;
      in.machine = static_cast<uint8_t>(m);
      in.slots = slots_[k];
      in.first = from;
      // Frame numbers become queue positions: with first_ at 40, frame 45 is at position 5.
      in.frames.assign(kept_[k].begin() + (from - first_[k]), kept_[k].begin() + (end - first_[k]));
      out.push_back(std::move(in));
      from = end;
    } while (all);
  }
  return out;
}

std::pair<int, int> KeptInputs::OverLimit() const {
  for (int m = 0; m < kMachines; ++m) {
    const size_t k = static_cast<size_t>(m);
    if (kept_[k].size() <= kKeptLimit) continue;
    int laggard = -1;
    for (const auto& [id, r] : receivers_) {
      if (r.machine == m) continue;
      // On a tie the lower id is kept.
      if (laggard < 0 || r.has[k] < receivers_.at(laggard).has[k]) laggard = id;
    }
    if (laggard >= 0) return {m, laggard};
  }
  return {-1, -1};
}

uint32_t KeptInputs::Has(int id, int machine) const {
  const auto it = receivers_.find(id);
  return it == receivers_.end() ? begin_ : it->second.has[static_cast<size_t>(machine)];
}

size_t KeptInputs::Size() const {
  size_t n = 0;
  for (const auto& k : kept_) n += k.size();
  return n;
}

}  // namespace vt::net
