#pragma once
// What the host keeps for watchers: every frame's input as every machine ran it, from the
// game's first frame, so that a watcher joining late gets them all and catches up; and, for
// each watcher, what it was sent and what it says it has run. Watchers are sent frames
// reliably, a window ahead of what they have run, and never waited for: one that falls too
// far behind is found out here and dropped by the host. No sockets and no clock: the session
// says what came and when.
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "net/lockstep.h"
#include "net/protocol.h"

namespace vt::net {

inline constexpr int kMaxWatchers = 4;
// Frames kept for late watchers: two hours of play at 30 ms a frame, 6 bytes each, about
// 1.4 MB. A game longer than that is refused to a watcher that comes late.
inline constexpr uint32_t kWatchKeptFrames = 2 * 60 * 60 * 1000 / 30;
// Frames sent to a watcher ahead of those it has run.
inline constexpr uint32_t kWatchWindow = 4096;
// A watcher more than this many frames behind the game (about 18 s) is behind; behind for
// longer than kWatchBehindMs (plus the time to catch up from where it joined, at
// kWatchCatchUpPerMs frames a millisecond) it is dropped.
inline constexpr uint32_t kWatchBehindFrames = 600;
inline constexpr int64_t kWatchBehindMs = 10000;
inline constexpr uint32_t kWatchCatchUpPerMs = 2;

WatchFrame ToWatchFrame(const FrameInput& in);
FrameInput FromWatchFrame(const WatchFrame& f);

class WatchFeed {
 public:
  // A game begins: nothing kept yet; watchers already there stay, lacking every frame.
  void Begin();
  // The next frame, as every machine ran it.
  void Keep(const FrameInput& in);
  // The frame after the last kept.
  uint32_t End() const { return first_ + static_cast<uint32_t>(frames_.size()); }
  // Whether the game is kept from its first frame, as a late watcher needs.
  bool FromStart() const { return first_ == 0; }

  // A watcher `id` comes, the game at frame `gameFrame`; false when kMaxWatchers watch.
  bool Add(int id, uint32_t gameFrame, int64_t nowMs);
  void Remove(int id);
  bool Has(int id) const { return watchers_.count(id) > 0; }
  int Watchers() const { return static_cast<int>(watchers_.size()); }
  std::vector<int> Ids() const;

  // Watcher `id` says it has run every frame before `frame`; false when it claims a frame
  // never sent to it, a thing no honest watcher does.
  bool TakeWatched(int id, uint32_t frame);
  // The messages bringing watcher `id` the frames it was not sent yet: those within its
  // window, or (`all`) every one kept.
  std::vector<Frames> Due(int id, bool all);
  // At the game's frame `gameFrame`: a watcher behind for too long, or -1.
  int Laggard(uint32_t gameFrame, int64_t nowMs);
  // Frames kept, and the most ever kept at once.
  size_t Size() const { return frames_.size(); }

 private:
  struct Watcher {
    uint32_t sent = 0;     // the first frame not sent
    uint32_t watched = 0;  // the first frame not run
    int64_t behindSince = -1;
    int64_t allowanceMs = 0;  // to catch up from where it joined
  };
  void Trim();

  std::deque<WatchFrame> frames_;
  uint32_t first_ = 0;
  std::map<int, Watcher> watchers_;
};

}  // namespace vt::net
