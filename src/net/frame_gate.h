#pragma once
// Where a network frame's inputs are gathered and the frame is let run. This machine's input
// is sampled and fixed for the frame a small delay ahead; the others' come as they may
// (Lockstep checks and holds them until every machine's is in). The frame runs at once on
// what is known, the others' missing input guessed (Rollback); a late input that differs
// sends the game back to its frame and through the frames since again, unseen and unheard.
// A machine more than kPredictionWindow frames behind is waited for. The frames themselves
// run in the game through a FrameRunner (net/game_frames.h). No sockets: the session sends
// what Sample gives and hands over what arrives.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/outcome.h"
#include "net/lockstep.h"
#include "net/protocol.h"
#include "net/rollback.h"
#include "replay/game_calls.h"
#include "state/game.h"

namespace vt::net {

// This machine's input for one frame.
struct LocalInput {
  bool escape = false;
  bool click = false;
  std::array<uint8_t, kPlayerSlots> actions{};  // for its own slots
};

// The delay of this machine's own input, frames: two hide a short trip with no guess at all
// and still answer a key within 60 ms.
inline constexpr uint32_t kDefaultInputDelay = 2;
inline constexpr uint32_t kFrameMs = 30;

class FrameGate {
 public:
  // A game begins on g, its frames run by `runner`: the slots' machines, the machines that
  // play, this machine's number and its own key bindings (the start's play state brings the
  // host's).
  void Begin(Game& g, FrameRunner& runner, const std::array<uint8_t, kPlayerSlots>& owner,
             uint8_t machines, int me, const decltype(GameState::KeyBindings)& bindings);
  const decltype(GameState::KeyBindings)& LocalBindings() const { return bindings_; }

  // This machine's input, fixed for the frame the delay opens and taken by Lockstep here too;
  // no frames when that frame's is fixed already. Once before each frame.
  Inputs Sample(const Game& g);
  // The frame after the last of this machine's input fixed.
  uint32_t NextSend() const;

  // Another machine's input as it arrived: checked, and what is new of it known to the
  // guesses. A failure when it is not one its machine may send.
  Outcome<> Receive(const Inputs& in);
  // Machine m leaves: from `frame` on its slots are absent and its input is waited for no
  // more.
  void Leave(int machine, uint32_t frame);

  // Runs the next frame (after going back, if a guess proved wrong); only when WaitingFor()
  // is -1 and Sample has been called for it.
  void RunFrame();
  // Goes back and runs again what a wrong guess spoiled, running no new frame.
  void CatchUp();

  // A watcher's frame, given whole as the players confirmed it: run into the game by the
  // caller's own frame, never guessed, never run again.
  void EnterGiven(Game& g, replay::GameCalls& calls, const FrameInput& in);
  // After that frame: the click released, the slots driven no more.
  void Exit(Game& g, replay::GameCalls& calls);

  Lockstep& Steps() { return lockstep_; }
  const Lockstep& Steps() const { return lockstep_; }
  // Frames run, and of them those run on every machine's real input.
  uint32_t Frame() const { return rollback_ ? rollback_->Frame() : 0; }
  uint32_t Confirmed() const { return rollback_ ? rollback_->Confirmed() : 0; }
  // The machine the next frame waits for, or -1 when it may run.
  int WaitingFor() const { return rollback_ ? rollback_->Behind() : -1; }
  // Every machine the next frame waits for, bit m for machine m.
  uint8_t Lacking() const { return rollback_ ? rollback_->BehindMask() : 0; }
  // A machine whose real input for a frame run is still missing, or -1.
  int Unconfirmed() const { return rollback_ ? rollback_->Unconfirmed() : -1; }
  // The confirmed frames' state hashes: (frames run, hash), and the level ends'.
  std::vector<std::pair<uint32_t, uint64_t>> TakeHashes();
  std::vector<uint64_t> TakeLevelHashes();
  RollbackFigures Figures() const { return rollback_ ? rollback_->Figures() : RollbackFigures{}; }

  // Waiting for others' input: from when, in all, and the frames that waited.
  void NoteWaiting();
  int64_t WaitedMs() const;
  int64_t TotalWaitMs() const { return totalWaitMs_; }
  uint32_t FramesWaited() const { return framesWaited_; }

  // The delay of this machine's own input, 0 .. kMaxOwnDelay; set before the game begins.
  void FixDelay(uint32_t frames) { delay_ = std::min(frames, kMaxOwnDelay); }
  uint32_t Delay() const { return delay_; }

  void InputFrom(std::function<LocalInput(const Game&)> source) { source_ = std::move(source); }
  // Every frame's input as it is confirmed, in order (the frame, every machine's input).
  void ConfirmedTo(std::function<void(uint32_t, const FrameInput&)> sink) {
    confirmed_ = std::move(sink);
  }
  void ButtonPressed() { clicked_ = true; }

 private:
  using Clock = std::chrono::steady_clock;
  LocalInput ReadKeyboard(const Game& g) const;
  MachineInput FromWire(int machine, const std::vector<uint8_t>& frame) const;
  // What every machine's input confirms is kept no longer, but handed on.
  void TakeConfirmed();

  Lockstep lockstep_;
  std::unique_ptr<Rollback> rollback_;
  int me_ = 0;
  decltype(GameState::KeyBindings) bindings_{};
  std::function<LocalInput(const Game&)> source_;
  std::function<void(uint32_t, const FrameInput&)> confirmed_;
  bool clicked_ = false;
  bool clickDown_ = false;  // a watcher's frame given with a click
  uint32_t delay_ = kDefaultInputDelay;
  bool waiting_ = false;
  Clock::time_point waitSince_{};
  int64_t totalWaitMs_ = 0;
  uint32_t framesWaited_ = 0;
};

}  // namespace vt::net
