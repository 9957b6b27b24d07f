#pragma once
// The inputs of a network game, frame by frame: what each machine sent for its own slots,
// in order, and whether a frame has everything it needs to run. No sockets and no clock:
// the game session feeds it the messages that arrived.
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/outcome.h"
#include "net/protocol.h"

namespace vt::net {

// Frames 0 .. kLeadFrames - 1 run on no input at all, the same on every machine: each
// machine's first input is for frame kLeadFrames, sent while frame 0 runs.
inline constexpr uint32_t kLeadFrames = 3;
// How far past the frame about to run a machine may send; beyond is a broken peer.
inline constexpr uint32_t kMaxAhead = 256;

// What every machine's input makes of one frame.
struct FrameInput {
  std::array<uint8_t, kPlayerSlots> actions{};  // by slot, 1 << actUp .. 1 << actBomb
  bool escape = false;
  bool click = false;
  uint8_t goneSlots = 0;  // slots whose machine left: absent from this frame on
};

class Lockstep {
 public:
  // owner: the machine of each slot (kNoOwner: nobody's); machines: bit m, machine m plays.
  void Begin(const std::array<uint8_t, kPlayerSlots>& owner, uint8_t machines);
  uint8_t SlotsOf(int machine) const;
  bool Plays(int machine) const { return (machines_ >> machine) & 1; }
  uint8_t Machines() const { return machines_; }

  // One machine's input, from the first frame not had yet (or before it: what is had already
  // is passed over). A failure when the message is not one its machine may send (the caller
  // drops that peer; the reason says why).
  Outcome<> Receive(const Inputs& in);
  // The frame the machine's next input is for: every one before it is had.
  uint32_t NextFrom(int machine) const { return next_[static_cast<size_t>(machine)]; }

  // Machine m's input for `frame` as it came: Frame() <= frame < NextFrom(machine).
  const std::vector<uint8_t>& Held(int machine, uint32_t frame) const {
    return queue_[static_cast<size_t>(machine)][frame - frame_];
  }

  // Machine m leaves: from `frame` on its input is not waited for and its slots are absent.
  void Leave(int machine, uint32_t frame);

  // Frame about to run (frames are taken in order, from 0).
  uint32_t Frame() const { return frame_; }
  // A machine whose input for the next frame is still missing, or -1 when it may run.
  int WaitingFor() const;
  // Every machine whose input for the next frame is still missing, bit m for machine m.
  uint8_t Lacking() const;
  // The next frame's input; only when WaitingFor() is -1.
  FrameInput Take();

 private:
  std::array<uint8_t, kPlayerSlots> owner_{kNoOwner, kNoOwner, kNoOwner, kNoOwner};
  uint8_t machines_ = 0;
  uint32_t frame_ = 0;
  std::array<uint32_t, kMachines> next_{};
  std::array<std::deque<std::vector<uint8_t>>, kMachines> queue_;  // from frame_ on
  std::array<uint32_t, kMachines> goneAt_{};
  std::array<bool, kMachines> gone_{};
};

}  // namespace vt::net
