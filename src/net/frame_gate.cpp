#include "net/frame_gate.h"

#include <algorithm>

#include "engine/key_codes.h"
#include "replay/net_frame.h"
#include "state/codes.h"
#include "state/dimensions.h"
#include "state/play_state.h"

namespace vt::net {
namespace {

int64_t MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t)
      .count();
}

}  // namespace

void FrameGate::Begin(const std::array<uint8_t, kPlayerSlots>& owner, uint8_t machines,
                      const decltype(GameState::KeyBindings)& bindings) {
  bindings_ = bindings;
  lockstep_.Begin(owner, machines);
  nextSend_ = kLeadFrames;
  delay_ = kLeadFrames;
  clicked_ = false;
}

LocalInput FrameGate::ReadKeyboard(const Game& g) const {
  LocalInput in;
  in.escape = g.Keyboard.IsDown(vk::Escape);
  in.click = clicked_;
  for (int p = 0; p < kPlayerSlots; ++p) {
    uint8_t bits = 0;
    for (int a = actUp; a <= actBomb; ++a) {
      if (g.Keyboard.IsDown(bindings_[KeyBindingIndex(p, a)])) bits |= static_cast<uint8_t>(1 << a);
    }
    in.actions[static_cast<size_t>(p)] = bits;
  }
  return in;
}

Inputs FrameGate::Sample(const Game& g, int machine) {
  LocalInput in = source_ ? source_(g) : ReadKeyboard(g);
  in.escape = in.escape || g.Keyboard.IsDown(vk::Escape);
  in.click = in.click || clicked_;
  clicked_ = false;
  const uint8_t own = lockstep_.SlotsOf(machine);
  std::vector<uint8_t> frame{
      static_cast<uint8_t>((in.escape ? kFlagEscape : 0) | (in.click ? kFlagClick : 0))};
  for (int p = 0; p < kPlayerSlots; ++p) {
    if ((own >> p) & 1) frame.push_back(in.actions[static_cast<size_t>(p)] & kActionBits);
  }
  // A longer delay repeats this input over the frames it opens; a shorter one waits until
  // the frames sent already have run.
  const uint32_t target = lockstep_.Frame() + delay_;
  Inputs mine;
  mine.machine = static_cast<uint8_t>(machine);
  mine.slots = own;
  mine.first = nextSend_;
  while (nextSend_ <= target && mine.frames.size() < kMaxFramesPerInputs) {
    // A click or Escape counts once, in the first of the frames.
    mine.frames.push_back(frame);
    frame[0] &= static_cast<uint8_t>(~kFlagClick);
    ++nextSend_;
  }
  // This machine's own frames, made just above: always in order.
  if (!mine.frames.empty()) static_cast<void>(lockstep_.Receive(mine));
  return mine;
}

void FrameGate::Enter(Game& g, replay::GameCalls& calls) {
  if (waiting_) {
    totalWaitMs_ += MsSince(waitSince_);
    ++framesWaited_;
    waiting_ = false;
  }
  EnterGiven(g, calls, lockstep_.Take());
}

void FrameGate::EnterGiven(Game& g, replay::GameCalls& calls, const FrameInput& in) {
  entered_ = in;
  replay::NetInput net;
  net.escape = in.escape;
  net.click = in.click;
  net.goneSlots = in.goneSlots;
  net.actions = in.actions;
  if (replay_) {
    // A frame entered is run on every machine alike: the replay's frame.
    replay_->NetworkFrame(net);
    screenEntered_ = g.ScreenState;
  }
  replay::EnterNetInput(g, net);
  clickDown_ = in.click;
  if (clickDown_) calls.ButtonPressed(MouseButton::Left);
}

void FrameGate::Exit(Game& g, replay::GameCalls& calls) {
  if (clickDown_) calls.ButtonReleased(MouseButton::Left);
  clickDown_ = false;
  g.DrivenSlots = 0;
  const bool levelEnded =
      g.ScreenState != screenEntered_ &&
      (g.ScreenState == Screen::ssLevelResult || g.ScreenState == Screen::ssRoundResult);
  if (replay_ && levelEnded) replay_->LevelEnd(PlayStateHash(g));
}

void FrameGate::NoteWaiting() {
  if (lockstep_.WaitingFor() >= 0 && !waiting_) {
    waiting_ = true;
    waitSince_ = Clock::now();
  }
}

int64_t FrameGate::WaitedMs() const {
  return waiting_ ? MsSince(waitSince_) : 0;
}

void FrameGate::FollowRoundTrip(uint32_t rttMs) {
  delay_ = fixedDelay_ ? fixedDelay_
                       : std::clamp<uint32_t>(1 + (rttMs + kFrameMs - 1) / kFrameMs, kLeadFrames,
                                              kMaxInputDelay);
}

}  // namespace vt::net
