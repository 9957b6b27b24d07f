#pragma once
// The sync test (--sync-test N): after every frame the game goes back N frames, to the state
// kept then, makes every call since then again (the frames and what came between them, the
// clock readings as they were read) and compares the state it comes to with the one it had.
// What a network game that guessed wrong does, at every frame: a state that lives outside
// what is kept, or a rule that reads something else of the machine, shows as a difference.
// Frames made again are not heard twice (state/sound_gate.h), and the hotkeys, the machine's
// own business, are not pressed twice: the dumps stay as without the test.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "replay/game_calls.h"
#include "replay/replay_host.h"
#include "state/game.h"
#include "state/kept_state.h"

namespace vt::headless {

class SyncTest : public replay::CallWatcher {
 public:
  SyncTest(int back, replay::GameCalls& calls, replay::ReplayHost& clock);
  ~SyncTest() override;
  SyncTest(const SyncTest&) = delete;
  SyncTest& operator=(const SyncTest&) = delete;

  void Making(const replay::MadeCall& c) override;
  void Made(const replay::MadeCall& c) override;

  // "" while every frame made again came to the same state; else the first difference: the
  // frame and the part of the state.
  const std::string& Failure() const { return failure_; }
  // Frames gone back from so far.
  int64_t Checks() const { return checks_; }

 private:
  // The calls after a frame, up to and with the next one, and the clock readings they made.
  struct Span {
    int64_t after = 0;  // frames run before it
    std::vector<replay::MadeCall> calls;
    std::deque<uint64_t> readings;
    FpsCounter timer;  // the frame-rate figure's, set back with the state
    int32_t fps = 0;
  };
  void Begin();
  void Check();
  void Again(const replay::MadeCall& c);

  int back_;
  replay::GameCalls& calls_;
  replay::ReplayHost& clock_;
  Game& g_;
  StateRing states_;
  std::deque<Span> spans_;  // the last `back_`, and the one going on
  int64_t frames_ = -1;     // frames run since the test began; -1 before the first
  bool inFrame_ = false;    // the sound gate was told a frame began
  int64_t checks_ = 0;
  std::string failure_;
};

}  // namespace vt::headless
