#pragma once
// Where a network frame's inputs are gathered and the frame is let run: this machine's input
// sampled and queued for a frame the input delay ahead, the others' as they come (Lockstep),
// and, once every machine's input for the next frame is in, that frame's input put into the
// game (the keyboard but for Escape cleared, every slot driven by its machine's actions, the
// click pressed before the tick and released after, the slots of machines gone parked). No
// sockets: the session sends what Sample gives and feeds Lockstep what arrives.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

#include "net/lockstep.h"
#include "net/protocol.h"
#include "replay/game_calls.h"
#include "state/game.h"

namespace vt::net {

// This machine's input for one frame.
struct LocalInput {
  bool escape = false;
  bool click = false;
  std::array<uint8_t, kPlayerSlots> actions{};  // for its own slots
};

// The input delay follows the round trip: input sent now must reach the others (through the
// host) before they run its frame. It is looked at again every kDelayEvery frames.
inline constexpr uint32_t kMaxInputDelay = 30;
inline constexpr uint32_t kFrameMs = 30;
inline constexpr uint32_t kDelayEvery = 33;

class FrameGate {
 public:
  // A game begins: the slots' machines, the machines that play, and this machine's own key
  // bindings (the start's play state brings the host's).
  void Begin(const std::array<uint8_t, kPlayerSlots>& owner, uint8_t machines,
             const decltype(GameState::KeyBindings)& bindings);
  const decltype(GameState::KeyBindings)& LocalBindings() const { return bindings_; }

  // This machine's (number `machine`) input for the frames up to the one the delay opens,
  // taken by Lockstep here too; no frames when those are sent already.
  Inputs Sample(const Game& g, int machine);
  // The frame after the last of this machine's input sampled.
  uint32_t NextSend() const { return nextSend_; }

  // Runs the next frame's input into the game; only when WaitingFor() is -1.
  void Enter(Game& g, replay::GameCalls& calls);
  // Runs a frame's input given whole (a watcher's, as the host ran it) into the game.
  void EnterGiven(Game& g, replay::GameCalls& calls, const FrameInput& in);
  // The input of the frame entered last.
  const FrameInput& Entered() const { return entered_; }
  // After the frame: the click released, the slots driven no more.
  void Exit(Game& g, replay::GameCalls& calls);

  Lockstep& Steps() { return lockstep_; }
  const Lockstep& Steps() const { return lockstep_; }
  uint32_t Frame() const { return lockstep_.Frame(); }
  int WaitingFor() const { return lockstep_.WaitingFor(); }

  // Waiting for others' input: from when, in all, and the frames that waited.
  void NoteWaiting();
  int64_t WaitedMs() const;
  int64_t TotalWaitMs() const { return totalWaitMs_; }
  uint32_t FramesWaited() const { return framesWaited_; }

  // The delay for a round trip of rttMs, unless fixed.
  void FollowRoundTrip(uint32_t rttMs);
  void FixDelay(uint32_t frames) { fixedDelay_ = frames; }
  uint32_t Delay() const { return delay_; }

  void InputFrom(std::function<LocalInput(const Game&)> source) { source_ = std::move(source); }
  // Every frame entered from now on, and every level's or round's end it brings, is written
  // to `replay` (null: nowhere): each frame's input here is every machine's, as run.
  void RecordInto(replay::Recorder* replay) { replay_ = replay; }
  void ButtonPressed() { clicked_ = true; }

 private:
  using Clock = std::chrono::steady_clock;
  LocalInput ReadKeyboard(const Game& g) const;

  Lockstep lockstep_;
  decltype(GameState::KeyBindings) bindings_{};
  std::function<LocalInput(const Game&)> source_;
  bool clicked_ = false;
  bool clickDown_ = false;
  FrameInput entered_;
  replay::Recorder* replay_ = nullptr;
  Screen screenEntered_ = Screen::ssSplash;
  uint32_t nextSend_ = kLeadFrames;
  uint32_t delay_ = kLeadFrames;
  uint32_t fixedDelay_ = 0;
  bool waiting_ = false;
  Clock::time_point waitSince_{};
  int64_t totalWaitMs_ = 0;
  uint32_t framesWaited_ = 0;
};

}  // namespace vt::net
