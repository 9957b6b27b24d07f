/*
 * Keeps the packed input of a game's frames in one queue and deals it out to watchers, who each
 * have their own place in it. Frame n sits at index n - first_, so first_ must move with every
 * frame dropped from the front. Keep appends and trims. Due copies out what a watcher lacks and
 * moves its sent mark, while TakeWatched moves its watched mark, which opens the window Due sends
 * into and is what Laggard measures against.
 */
#include "net/watch_feed.h"

#include <algorithm>

namespace vt::net {

WatchFrame ToWatchFrame(const FrameInput& in) {
  WatchFrame f{};
  f[0] = static_cast<uint8_t>((in.escape ? kFlagEscape : 0) | (in.click ? kFlagClick : 0));
  // Only the bits in kActionBits survive the packing, so unpacking gives back the masked actions.
  for (int p = 0; p < kPlayerSlots; ++p)
    f[static_cast<size_t>(1 + p)] = in.actions[static_cast<size_t>(p)] & kActionBits;
  f[1 + kPlayerSlots] = in.goneSlots;
  return f;
}

FrameInput FromWatchFrame(const WatchFrame& f) {
  FrameInput in;
  in.escape = f[0] & kFlagEscape;
  in.click = f[0] & kFlagClick;
  for (int p = 0; p < kPlayerSlots; ++p)
    in.actions[static_cast<size_t>(p)] = f[static_cast<size_t>(1 + p)];
  in.goneSlots = f[1 + kPlayerSlots];
  return in;
}

void WatchFeed::Begin() {
  frames_.clear();
  first_ = 0;
  for (auto& [id, w] : watchers_) w = Watcher{};
}

void WatchFeed::Keep(const FrameInput& in) {
  frames_.push_back(ToWatchFrame(in));
  Trim();
}

void WatchFeed::Trim() {
  if (frames_.size() <= kWatchKeptFrames) return;
  // Past the bound only what some watcher has yet to be sent is kept; a late watcher is
  // refused from then on.
  uint32_t keepFrom = End() - kWatchKeptFrames;
  for (const auto& [id, w] : watchers_) keepFrom = std::min(keepFrom, w.sent);
  // With End() at 240,010 and first_ at 0, the bound alone would drop frames 0 to 9; a watcher
  // whose sent is 4 limits that to 0 to 3.
  while (first_ < keepFrom && !frames_.empty()) {
    frames_.pop_front();
    ++first_;
  }
}

bool WatchFeed::Add(int id, uint32_t gameFrame, int64_t nowMs) {
  if (Watchers() >= kMaxWatchers || watchers_.count(id)) return false;
  Watcher w;
  // Joining at frame 60,000 gives 30,000 ms on top of kWatchBehindMs.
  w.allowanceMs = static_cast<int64_t>(gameFrame / kWatchCatchUpPerMs);
  (void)nowMs;
  watchers_[id] = w;
  return true;
}

std::vector<int> WatchFeed::Ids() const {
  std::vector<int> ids;
  for (const auto& [id, w] : watchers_) ids.push_back(id);
  return ids;
}

void WatchFeed::Remove(int id) {
  watchers_.erase(id);
}

bool WatchFeed::TakeWatched(int id, uint32_t frame) {
  const auto it = watchers_.find(id);
  if (it == watchers_.end()) return true;
  if (frame > it->second.sent) return false;
  it->second.watched = std::max(it->second.watched, frame);
  return true;
}

std::vector<Frames> WatchFeed::Due(int id, bool all) {
  std::vector<Frames> out;
  const auto it = watchers_.find(id);
  if (it == watchers_.end()) return out;
  Watcher& w = it->second;
  const uint32_t until = all ? End() : std::min(End(), w.watched + kWatchWindow);
  // A watcher whose next frame was already dropped gets nothing; the test against first_ also
  // keeps the index below from wrapping.
  while (w.sent < until && w.sent >= first_) {
    Frames m;
    m.first = w.sent;
    const uint32_t n = std::min<uint32_t>(until - w.sent, kMaxWatchFramesPerMessage);
    const auto from = frames_.begin() + static_cast<std::ptrdiff_t>(w.sent - first_);
    m.frames.assign(from, from + n);
    w.sent += n;
    out.push_back(std::move(m));
  }
  return out;
}

int WatchFeed::Laggard(uint32_t gameFrame, int64_t nowMs) {
  for (auto& [id, w] : watchers_) {
    const bool behind = gameFrame > w.watched + kWatchBehindFrames;
    if (!behind) {
      // Caught up once: no more allowance for the catching up.
      w.behindSince = -1;
      w.allowanceMs = 0;
      continue;
    }
    if (w.behindSince < 0) w.behindSince = nowMs;
    if (nowMs - w.behindSince > kWatchBehindMs + w.allowanceMs) return id;
  }
  return -1;
}

}  // namespace vt::net
