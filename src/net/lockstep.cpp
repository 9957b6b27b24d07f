#include "net/lockstep.h"

#include <algorithm>
#include <bit>

#include "engine/text_catalogue.h"

namespace vt::net {

void Lockstep::Begin(const std::array<uint8_t, kPlayerSlots>& owner, uint8_t machines) {
  owner_ = owner;
  machines_ = machines;
  frame_ = 0;
  for (int m = 0; m < kMachines; ++m) {
    const size_t i = static_cast<size_t>(m);
    next_[i] = kLeadFrames;
    queue_[i].clear();
    // The lead frames: nothing held, nothing pressed.
    const size_t width = 1 + static_cast<size_t>(std::popcount(SlotsOf(m)));
    for (uint32_t f = 0; f < kLeadFrames; ++f) queue_[i].emplace_back(width, 0);
    gone_[i] = false;
    goneAt_[i] = 0;
  }
}

uint8_t Lockstep::SlotsOf(int machine) const {
  uint8_t mask = 0;
  for (int p = 0; p < kPlayerSlots; ++p) {
    if (owner_[static_cast<size_t>(p)] == machine) mask |= static_cast<uint8_t>(1 << p);
  }
  return mask;
}

Outcome<> Lockstep::Receive(const Inputs& in) {
  const auto refuse = [](const char* why) {
    return Fail(Tr("Машина прислала неверные ходы."), why);
  };
  const int m = in.machine;
  const size_t i = static_cast<size_t>(m);
  if (m < 0 || m >= kMachines || !Plays(m)) return refuse("inputs of a machine that does not play");
  if (in.slots != SlotsOf(m)) return refuse("inputs for slots that are not its own");
  if (in.frames.empty()) return {};
  // Inputs come unreliably and repeat what the receiver has not acknowledged: a run may start
  // before the frames had (those are old news), never after them, since its sender repeats
  // from what was acknowledged.
  if (in.first > next_[i]) return refuse("inputs out of order");
  const uint64_t end = static_cast<uint64_t>(in.first) + in.frames.size();
  if (end > static_cast<uint64_t>(frame_) + kMaxAhead) return refuse("inputs too far ahead");
  // A machine given up still has its input before the frame it left at counted.
  const uint32_t last = gone_[i] ? goneAt_[i] : static_cast<uint32_t>(end);
  for (uint32_t f = next_[i]; f < end && f < last; ++f)
    queue_[i].push_back(in.frames[f - in.first]);
  next_[i] = std::max(next_[i], std::min(static_cast<uint32_t>(end), last));
  return {};
}

void Lockstep::Leave(int machine, uint32_t frame) {
  const size_t i = static_cast<size_t>(machine);
  if (machine < 0 || machine >= kMachines || !Plays(machine) || gone_[i]) return;
  gone_[i] = true;
  goneAt_[i] = frame < frame_ ? frame_ : frame;
  // Its input before that frame still counts; after it, none is kept.
  const uint32_t keep = goneAt_[i] - frame_;
  while (queue_[i].size() > keep) queue_[i].pop_back();
  next_[i] = std::min(next_[i], goneAt_[i]);
}

int Lockstep::WaitingFor() const {
  const uint8_t lacking = Lacking();
  return lacking ? std::countr_zero(lacking) : -1;
}

uint8_t Lockstep::Lacking() const {
  uint8_t mask = 0;
  for (int m = 0; m < kMachines; ++m) {
    const size_t i = static_cast<size_t>(m);
    if (!Plays(m)) continue;
    if (gone_[i] && frame_ >= goneAt_[i]) continue;
    if (queue_[i].empty()) mask |= static_cast<uint8_t>(1 << m);
  }
  return mask;
}

FrameInput Lockstep::Take() {
  FrameInput out;
  for (int m = 0; m < kMachines; ++m) {
    const size_t i = static_cast<size_t>(m);
    if (!Plays(m)) continue;
    if (gone_[i] && frame_ >= goneAt_[i]) {
      if (frame_ == goneAt_[i]) out.goneSlots |= SlotsOf(m);
      continue;
    }
    const std::vector<uint8_t> f = std::move(queue_[i].front());
    queue_[i].pop_front();
    out.escape = out.escape || (f[0] & kFlagEscape);
    out.click = out.click || (f[0] & kFlagClick);
    size_t k = 1;
    for (int p = 0; p < kPlayerSlots; ++p) {
      if (owner_[static_cast<size_t>(p)] == m) out.actions[static_cast<size_t>(p)] = f[k++];
    }
  }
  ++frame_;
  return out;
}

}  // namespace vt::net
