#pragma once
// The inputs kept for sending again until their receivers acknowledge them. Inputs travel
// unreliably: every message to a receiver repeats each frame of input it still lacks, and the
// receiver says in turn, machine by machine, the first frame it lacks. A machine keeps its own
// input, and the host every machine's, from the first frame some receiver lacks; a receiver
// that acknowledges nothing lets it pile up, and is found out by the bound. No sockets and no
// clock: the session says what was sent and what came back.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "net/lockstep.h"
#include "net/protocol.h"

namespace vt::net {

// The most frames of one machine's input kept for a receiver that has not acknowledged them;
// an honest receiver lags by the input delay at most, never by this much.
inline constexpr uint32_t kKeptLimit = 2 * kMaxAhead;

class KeptInputs {
 public:
  // A game begins: nothing kept, every machine's input had from frame `first` on, and each
  // machine's slots as its input carries them.
  void Begin(uint32_t first, const std::array<uint8_t, kMachines>& slots);
  // `id` (the session's number for it) receives input: of every machine but `machine`, its own.
  void AddReceiver(int id, int machine);
  void RemoveReceiver(int id);
  bool HasReceiver(int id) const { return receivers_.count(id) > 0; }
  // The receivers by id, ascending.
  std::vector<int> Receivers() const;

  // Frames [from, to) of machine m's input `in` (which holds them) are kept, past those kept.
  void Keep(int machine, const Inputs& in, uint32_t from, uint32_t to);
  // What receiver `id` says it has of the machines of `counted`; false when it acknowledges
  // a frame never kept (never sent), a thing no honest receiver does.
  bool TakeAcks(int id, const Inputs& in, uint8_t counted);
  // Drops what every receiver has; with none left, everything.
  void Trim();

  // The messages that bring receiver `id` what it lacks: of machine `only` (-1: of every
  // machine but the receiver's own), each at most kMaxFramesPerInputs frames. `all`: every
  // run; else the first of each machine (the next frame's messages bring the rest). Machine,
  // slots, first and frames filled; the acknowledgements are the sender's to add.
  std::vector<Inputs> Lacked(int id, int only, bool all) const;

  // A machine whose kept input is over kKeptLimit, and the receiver that lets it pile up (the
  // one furthest behind): {machine, id}, or {-1, -1}.
  std::pair<int, int> OverLimit() const;

  // The frame after the last kept of machine m: every frame before it was sent.
  uint32_t End(int machine) const {
    const size_t k = static_cast<size_t>(machine);
    return first_[k] + static_cast<uint32_t>(kept_[k].size());
  }
  // What receiver `id` has of machine m's input: the first frame it lacks.
  uint32_t Has(int id, int machine) const;
  // Frames kept, every machine's together.
  size_t Size() const;

 private:
  struct Receiver {
    int machine = -1;
    std::array<uint32_t, kMachines> has{};
  };
  std::array<std::deque<std::vector<uint8_t>>, kMachines> kept_;
  std::array<uint32_t, kMachines> first_{};  // the frame of each machine's first kept input
  std::array<uint8_t, kMachines> slots_{};
  uint32_t begin_ = 0;
  std::map<int, Receiver> receivers_;
};

}  // namespace vt::net
