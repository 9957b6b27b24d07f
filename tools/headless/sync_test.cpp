/*
 * Files the game's calls into spans, each closed by a Frame call, next to the game state the span
 * started from. Making() opens the sound gate before a call; Made() records the call after it and,
 * on a frame, may run Check() before Begin() opens the next span. Check() replays on the live game
 * itself, so play goes on from the replayed state.
 */
#include "headless/sync_test.h"

#include "engine/key_codes.h"
#include "state/play_state.h"

namespace vt::headless {

using replay::Call;
using replay::MadeCall;

SyncTest::SyncTest(int back, replay::GameCalls& calls, replay::ReplayHost& clock)
    : back_(back), calls_(calls), clock_(clock), g_(calls.game()), states_(back + 1) {
  calls_.WatchWith(this);
}

SyncTest::~SyncTest() {
  calls_.WatchWith(nullptr);
  // The clock holds a pointer into spans_, so it must let go before the members are destroyed.
  clock_.NoteReadings(nullptr);
  g_.Sound.Stop();
}

void SyncTest::Making(const MadeCall& c) {
  if (c.call == Call::Activate || c.call == Call::StartUp) {
    // Nothing goes back past the activation: it loads what frames use.
    frames_ = -1;
    spans_.clear();
    states_.Clear();
    clock_.NoteReadings(nullptr);
    return;
  }
  if (frames_ < 0 || !failure_.empty() || inFrame_) return;
  // A span's sounds are its frame's, whatever call makes them.
  g_.Sound.FrameBegins(static_cast<uint32_t>(frames_), false);
  inFrame_ = true;
}

void SyncTest::Made(const MadeCall& c) {
  if (c.call != Call::Frame && c.call != Call::KeyPressed && c.call != Call::PointerMoved &&
      c.call != Call::ButtonPressed && c.call != Call::ButtonReleased &&
      c.call != Call::FocusGained && c.call != Call::FocusLost)
    return;
  if (!failure_.empty()) return;
  if (frames_ < 0) {
    if (c.call == Call::Frame) Begin();
    return;
  }
  spans_.back().calls.push_back(c);
  if (c.call != Call::Frame) return;
  if (inFrame_) g_.Sound.FrameEnds();
  inFrame_ = false;
  ++frames_;
  // With back_ at 2, spans start after frames 0 and 1; once frame 2 is run both are full and the
  // check goes back to 0. Begin() then drops the older span, so frame 3 goes back to 1.
  if (static_cast<int>(spans_.size()) == back_) Check();
  Begin();
}

void SyncTest::Begin() {
  if (frames_ < 0) frames_ = 0;
  states_.Keep(g_, static_cast<uint32_t>(frames_));
  spans_.push_back({frames_, {}, {}, g_.FrameTimer, g_.FramesPerSecond});
  if (static_cast<int>(spans_.size()) > back_) spans_.pop_front();
  clock_.NoteReadings(&spans_.back().readings);
}

void SyncTest::Again(const MadeCall& c) {
  // A hotkey acts on the machine (the music, a screenshot, the window): once is enough; what
  // the frames see of it, the press for the typed fields, is made again.
  if (c.call == Call::KeyPressed && c.a >= vk::F9 && c.a <= vk::F12) {
    g_.KeysPressed.Pressed(c.a);
    return;
  }
  calls_.Again(c);
}

void SyncTest::Check() {
  ++checks_;
  const std::vector<uint8_t> first = PlayStateBytes(g_);
  const Span& from = spans_.front();
  states_.Load(static_cast<uint32_t>(from.after), g_);
  g_.FrameTimer = from.timer;
  g_.FramesPerSecond = from.fps;
  clock_.NoteReadings(nullptr);
  // With the watcher off, the calls made again are not filed into the spans being walked.
  calls_.WatchWith(nullptr);
  for (const Span& s : spans_) {
    // A span can be replayed in up to back_ checks, so the host gets a copy and the span keeps its
    // readings.
    std::deque<uint64_t> readings = s.readings;
    clock_.ReadAgain(&readings);
    g_.Sound.FrameBegins(static_cast<uint32_t>(s.after), true);
    for (const MadeCall& c : s.calls) Again(c);
    g_.Sound.FrameEnds();
  }
  clock_.ReadAgain(nullptr);
  calls_.WatchWith(this);
  const std::string where = PlayStateDifference(g_, first);
  if (!where.empty()) {
    failure_ = "frame " + std::to_string(frames_) + ", made again from frame " +
               std::to_string(from.after) + ": " + where + " differs";
  }
}

}  // namespace vt::headless
