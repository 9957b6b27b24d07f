#pragma once
// Plays a replay back: the same calls in the same order, each with the clock readings it made,
// so the game cannot tell. At every level end and at the end the state hash is compared with
// the one recorded. Nothing the replayed game saves reaches the disk.
#include <cstdint>
#include <string>

#include "replay/format.h"
#include "replay/game_calls.h"
#include "replay/replay_host.h"

namespace vt::replay {

// Compares with this game's version and the data files in the working directory: fails,
// saying why, when this game cannot play the replay.
Outcome<> CheckPlayable(const Replay& replay);

class Playback {
 public:
  // `host` is the game's host; playback mode is switched on here.
  Playback(const Replay& replay, ReplayHost& host, GameCalls& calls);

  struct Step {
    enum class Kind { Call, Frame, LevelEnd, End } kind = Kind::Call;
    bool inStep = true;     // the game is where the replay says
    uint64_t recorded = 0;  // LevelEnd, End: the hashes
    uint64_t actual = 0;
    std::string why;  // when out of step: what differs, plain English
    // When the replay cannot be played on at all, why, for the player (Russian); else "".
    std::string message;
  };

  // Makes the next call (one tick of a repeated frame) or checks the next mark. Not after Done.
  Step Next();
  bool Done() const { return done_; }
  // The last game of the replay has started: what comes now is the game it was kept for.
  bool InLastGame() const { return index_ > lastGameStart_ || lastGameStart_ == kNone; }
  uint64_t FramesRun() const { return framesRun_; }
  int LevelEnds() const { return levelEnds_; }
  // The replay's last focus: whether the window had it.
  bool Focused() const { return focused_; }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  void ServeClocks(size_t after);
  // Fails only when a network game's start cannot be taken into the game.
  Outcome<> Issue(const Event& e);
  void NetworkFrame(const NetInput& in);

  const Replay& replay_;
  ReplayHost& host_;
  GameCalls& calls_;
  size_t index_ = 0;
  uint32_t repeatDone_ = 0;  // ticks of the current frame event already run
  size_t lastGameStart_ = kNone;
  KeyboardState input_;
  uint64_t nowMs_ = 0;
  uint64_t framesRun_ = 0;
  int levelEnds_ = 0;
  bool focused_ = false;
  bool done_ = false;
};

}  // namespace vt::replay
