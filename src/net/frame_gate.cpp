/*
 * Joins Lockstep, which checks and holds every machine's input, to Rollback, which runs frames on
 * real or guessed input. After Begin, each frame goes through Sample, any number of Receive calls,
 * and RunFrame once WaitingFor gives -1. Both parts must be told of the same inputs and
 * departures, or they would disagree on which frames are complete. TakeConfirmed then empties
 * Lockstep up to what Rollback has confirmed. EnterGiven and Exit are a watcher's separate path
 * and touch neither.
 */
#include "net/frame_gate.h"

#include <algorithm>

#include "engine/key_codes.h"
#include "engine/text_catalogue.h"
#include "net/game_frames.h"
#include "net/hash_check.h"
#include "state/codes.h"
#include "state/dimensions.h"

namespace vt::net {
namespace {

int64_t MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t)
      .count();
}

}  // namespace

void FrameGate::Begin(Game& g, FrameRunner& runner, const std::array<uint8_t, kPlayerSlots>& owner,
                      uint8_t machines, int me, const decltype(GameState::KeyBindings)& bindings) {
  bindings_ = bindings;
  me_ = me;
  lockstep_.Begin(owner, machines);
  // Each game gets a new Rollback, so nothing of the last one remains. Until the first Begin there
  // is none: Sample and RunFrame need it, while the others that use it test for null.
  rollback_ = std::make_unique<Rollback>(g, runner, kHashEvery);
  // The lead frames run on nobody's input: no machine sends them.
  rollback_->Begin(owner, machines, me, delay_, kLeadFrames);
  clicked_ = false;
  waiting_ = false;
  totalWaitMs_ = 0;
  framesWaited_ = 0;
}

LocalInput FrameGate::ReadKeyboard(const Game& g) const {
  LocalInput in;
  in.escape = g.Keyboard.IsDown(vk::Escape);
  in.click = clicked_;
  for (int p = 0; p < kPlayerSlots; ++p) {
    uint8_t bits = 0;
    for (int a = actUp; a <= actBomb; ++a) {
      // Action a is held in bit a: actions 0 and 2 down together give 1 | 4 = 5. All slots are
      // read here; Sample keeps this machine's own.
      if (g.Keyboard.IsDown(bindings_[KeyBindingIndex(p, a)])) bits |= static_cast<uint8_t>(1 << a);
    }
    in.actions[static_cast<size_t>(p)] = bits;
  }
  return in;
}

uint32_t FrameGate::NextSend() const {
  return rollback_ ? rollback_->NextFrom(me_) : kLeadFrames;
}

Inputs FrameGate::Sample(const Game& g) {
  LocalInput in = source_ ? source_(g) : ReadKeyboard(g);
  // Even when a source replaces the keyboard, the real Escape key and a real click still count.
  in.escape = in.escape || g.Keyboard.IsDown(vk::Escape);
  in.click = in.click || clicked_;
  const uint8_t own = lockstep_.SlotsOf(me_);
  MachineInput mine;
  mine.flags = static_cast<uint8_t>((in.escape ? kFlagEscape : 0) | (in.click ? kFlagClick : 0));
  for (int p = 0; p < kPlayerSlots; ++p) {
    const size_t i = static_cast<size_t>(p);
    if ((own >> p) & 1) mine.actions[i] = in.actions[i] & kActionBits;
  }
  Inputs out;
  out.machine = static_cast<uint8_t>(me_);
  out.slots = own;
  // Gives the first frame newly fixed. The loop below runs from there up to NextFrom, so it packs
  // nothing when the frame was fixed already.
  out.first = rollback_->AddLocal(mine);
  // The frames the delay skipped over at the start carry nothing.
  for (uint32_t f = out.first; f < rollback_->NextFrom(me_); ++f) {
    const MachineInput fixed = rollback_->Input(me_, f);
    // The wire form is the flags byte, then one byte for each own slot in rising order. Owning
    // slots 1 and 3 (own = 0b1010) makes three bytes.
    std::vector<uint8_t> frame{fixed.flags};
    for (int p = 0; p < kPlayerSlots; ++p) {
      if ((own >> p) & 1) frame.push_back(fixed.actions[static_cast<size_t>(p)]);
    }
    out.frames.push_back(std::move(frame));
  }
  // A click waits for a frame to carry it.
  if (!out.frames.empty()) {
    clicked_ = false;
    static_cast<void>(lockstep_.Receive(out));  // its own, in order
  }
  return out;
}

// Undoes the packing in Sample: k moves on only at slots the machine owns, so with slots 1 and 3
// byte 1 goes to slot 1 and byte 2 to slot 3. Bytes that are missing leave their actions at 0.
MachineInput FrameGate::FromWire(int machine, const std::vector<uint8_t>& frame) const {
  MachineInput in;
  in.flags = frame.empty() ? 0 : frame[0];
  size_t k = 1;
  for (int p = 0; p < kPlayerSlots && k < frame.size(); ++p) {
    if ((lockstep_.SlotsOf(machine) >> p) & 1) in.actions[static_cast<size_t>(p)] = frame[k++];
  }
  return in;
}

Outcome<> FrameGate::Receive(const Inputs& in) {
  // The message is not checked yet, so a machine number out of range must not be used as an index;
  // 0 stands in for it.
  const uint32_t before = lockstep_.NextFrom(in.machine < kMachines ? in.machine : 0);
  if (Outcome<> taken = lockstep_.Receive(in); !taken) return taken;
  // This machine's own input reached Rollback through AddLocal in Sample.
  if (in.machine == me_ || !rollback_) return {};
  // Only what Lockstep newly accepted is passed on: if its next frame moves from 40 to 43,
  // Rollback gets 40, 41 and 42, and repeated frames are not added twice.
  for (uint32_t f = before; f < lockstep_.NextFrom(in.machine); ++f) {
    if (!rollback_->AddRemote(in.machine, f, FromWire(in.machine, lockstep_.Held(in.machine, f))))
      return Fail(Tr("Машина прислала неверные ходы."), "inputs too far ahead of this machine");
  }
  return {};
}

void FrameGate::Leave(int machine, uint32_t frame) {
  lockstep_.Leave(machine, frame);
  if (rollback_) rollback_->Leave(machine, frame);
}

void FrameGate::RunFrame() {
  // The wait is closed before the frame runs, so the frame's own running time is not counted.
  // However often NoteWaiting was called, it counts as one frame.
  if (waiting_) {
    totalWaitMs_ += MsSince(waitSince_);
    ++framesWaited_;
    waiting_ = false;
  }
  rollback_->RunFrame();
  TakeConfirmed();
}

void FrameGate::CatchUp() {
  if (!rollback_) return;
  rollback_->CatchUp();
  // Going back can confirm frames as well, so they are handed on here without a new frame being
  // run.
  TakeConfirmed();
}

void FrameGate::EnterGiven(Game& g, replay::GameCalls& calls, const FrameInput& in) {
  EnterFrameInput(g, in);
  // Remembered so that Exit releases the button exactly when it was pressed; every EnterGiven
  // needs its Exit.
  clickDown_ = in.click;
  if (clickDown_) calls.ButtonPressed(MouseButton::Left);
}

void FrameGate::Exit(Game& g, replay::GameCalls& calls) {
  if (clickDown_) calls.ButtonReleased(MouseButton::Left);
  clickDown_ = false;
  g.DrivenSlots = 0;
}

void FrameGate::TakeConfirmed() {
  // With Lockstep at frame 10 and 13 frames confirmed, frames 10, 11 and 12 are handed on. The
  // second test keeps Take from being called while an input is missing.
  while (lockstep_.Frame() < rollback_->Confirmed() && lockstep_.WaitingFor() < 0) {
    // Read before Take, which moves Lockstep on to the next frame.
    const uint32_t f = lockstep_.Frame();
    const FrameInput in = lockstep_.Take();
    if (confirmed_) confirmed_(f, in);
  }
}

std::vector<std::pair<uint32_t, uint64_t>> FrameGate::TakeHashes() {
  return rollback_ ? rollback_->TakeHashes() : std::vector<std::pair<uint32_t, uint64_t>>{};
}

std::vector<uint64_t> FrameGate::TakeLevelHashes() {
  return rollback_ ? rollback_->TakeLevelHashes() : std::vector<uint64_t>{};
}

void FrameGate::NoteWaiting() {
  // Only the first call of a wait sets the start; later calls leave it, so WaitedMs keeps growing
  // until RunFrame.
  if (WaitingFor() >= 0 && !waiting_) {
    waiting_ = true;
    waitSince_ = Clock::now();
  }
}

int64_t FrameGate::WaitedMs() const {
  return waiting_ ? MsSince(waitSince_) : 0;
}

}  // namespace vt::net
