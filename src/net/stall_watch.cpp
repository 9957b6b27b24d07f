/*
 * Adds up how long each machine keeps the next frame waiting, in a ring of one-second buckets.
 * Look charges the time between two looks to a machine lacking at both, Charge spreads it over the
 * buckets, and HeldUpMs sums those still in the window for OverLimit to judge.
 */
#include "net/stall_watch.h"

#include <algorithm>

namespace vt::net {

void StallWatch::Reset() {
  *this = StallWatch{};
}

void StallWatch::Charge(int machine, int64_t fromMs, int64_t toMs) {
  const size_t m = static_cast<size_t>(machine);
  // Split over the seconds it spans, each second's bucket reused once the window passed it.
  while (fromMs < toMs) {
    const int64_t second = fromMs / kBucketMs;
    const int64_t end = std::min(toMs, (second + 1) * kBucketMs);
    const size_t b = static_cast<size_t>(second % static_cast<int64_t>(kBuckets));
    // Second 23 falls in bucket 3, as second 13 did: the old time is dropped first.
    if (second_[m][b] != second) {
      second_[m][b] = second;
      charged_[m][b] = 0;
    }
    charged_[m][b] += end - fromMs;
    fromMs = end;
  }
}

void StallWatch::Look(uint8_t lacking, int64_t nowMs) {
  const uint8_t still = looked_ ? lacking & lacking_ : 0;
  for (int m = 0; m < kMachines; ++m) {
    const size_t i = static_cast<size_t>(m);
    if (!((lacking >> m) & 1)) continue;
    if (!((still >> m) & 1)) {
      since_[i] = nowMs;  // a new stretch
      continue;
    }
    // Lacking since 1000, last look at 1050, now 1300: the grace ends at 1100, so 200 ms are
    // charged.
    const int64_t from = std::max(lastMs_, since_[i] + kStallGraceMs);
    if (nowMs > from) Charge(m, from, nowMs);
  }
  looked_ = true;
  lacking_ = lacking;
  lastMs_ = std::max(lastMs_, nowMs);
}

int64_t StallWatch::HeldUpMs(int machine) const {
  if (machine < 0 || machine >= kMachines) return 0;
  const size_t m = static_cast<size_t>(machine);
  const int64_t newest = lastMs_ / kBucketMs;
  int64_t sum = 0;
  for (size_t b = 0; b < kBuckets; ++b) {
    // Buckets not reused since may hold old seconds. With newest 12, seconds 3 to 12 count.
    if (second_[m][b] > newest - static_cast<int64_t>(kBuckets) && second_[m][b] <= newest)
      sum += charged_[m][b];
  }
  return sum;
}

int StallWatch::OverLimit() const {
  for (int m = 0; m < kMachines; ++m) {
    if (HeldUpMs(m) > kStallLimitMs) return m;
  }
  return -1;
}

void StallWatch::Forget(int machine) {
  if (machine < 0 || machine >= kMachines) return;
  charged_[static_cast<size_t>(machine)].fill(0);
  // Should it lack again, the next look begins a new stretch with its full grace.
  lacking_ &= static_cast<uint8_t>(~(1 << machine));
}

}  // namespace vt::net
