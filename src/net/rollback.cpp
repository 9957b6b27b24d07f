#include "net/rollback.h"

#include <algorithm>
#include <bit>

#include "state/play_state.h"

namespace vt::net {

void Rollback::Begin(const std::array<uint8_t, kPlayerSlots>& owner, uint8_t machines, int me,
                     uint32_t delay, uint32_t lead) {
  owner_ = owner;
  machines_ = machines;
  me_ = me;
  delay_ = std::min(delay, kMaxOwnDelay);
  frame_ = 0;
  over_ = false;
  wrongFrom_ = kNone;
  goneAt_.fill(kNone);
  for (auto& r : real_) r.fill(MachineInput{});
  for (auto& r : played_) r.fill(MachineInput{});
  // The lead frames: nothing held, nothing pressed, on every machine.
  for (int m = 0; m < kMachines; ++m) next_[static_cast<size_t>(m)] = Plays(m) ? lead : 0;
  states_.Clear();
  guessed_.clear();
  hashes_.clear();
  levelHashes_.clear();
  figures_ = {};
}

uint32_t Rollback::AddLocal(const MachineInput& in) {
  const size_t m = static_cast<size_t>(me_);
  const uint32_t first = next_[m];
  const uint32_t target = frame_ + delay_;
  if (target < first) return first;  // this frame's input is fixed already
  // The frames of the delay before the first input: nothing held, nothing pressed.
  for (uint32_t f = first; f < target; ++f) real_[m][At(f)] = MachineInput{};
  real_[m][At(target)] = in;
  next_[m] = target + 1;
  return first;
}

bool Rollback::AddRemote(int machine, uint32_t frame, const MachineInput& in) {
  if (machine < 0 || machine >= kMachines || machine == me_ || !Plays(machine)) return false;
  const size_t m = static_cast<size_t>(machine);
  if (frame < next_[m] || frame >= goneAt_[m]) return true;  // had already, or after it left
  if (frame > next_[m]) return false;
  // Its place must not still hold input that a step may read: the oldest frame a step reads
  // is the first one guessed, at most kPredictionWindow back.
  const uint32_t oldest = frame_ > kPredictionWindow ? frame_ - kPredictionWindow : 0;
  if (frame >= oldest + kInputFrames) return false;
  real_[m][At(frame)] = in;
  next_[m] = frame + 1;
  if (frame < frame_ && played_[m][At(frame)] != in) {
    ++figures_.wrongGuesses;
    wrongFrom_ = std::min(wrongFrom_, frame);
  }
  return true;
}

void Rollback::Leave(int machine, uint32_t frame) {
  if (machine < 0 || machine >= kMachines || machine == me_ || !Plays(machine)) return;
  const size_t m = static_cast<size_t>(machine);
  if (goneAt_[m] != kNone) return;
  // Never before what has been had of it: that input counts.
  goneAt_[m] = std::max(frame, next_[m]);
  if (goneAt_[m] < frame_) wrongFrom_ = std::min(wrongFrom_, goneAt_[m]);
}

MachineInput Rollback::Input(int machine, uint32_t frame) const {
  return real_[static_cast<size_t>(machine)][At(frame)];
}

int Rollback::WaitingFor() const {
  if (frame_ >= next_[static_cast<size_t>(me_)]) return me_;
  return Behind();
}

int Rollback::Behind() const {
  const uint8_t behind = BehindMask();
  return behind ? std::countr_zero(behind) : -1;
}

uint8_t Rollback::BehindMask() const {
  uint8_t mask = 0;
  for (int m = 0; m < kMachines; ++m) {
    if (m != me_ && Plays(m) && Known(m) != UINT32_MAX && frame_ >= Known(m) + kPredictionWindow)
      mask |= static_cast<uint8_t>(1 << m);
  }
  return mask;
}

int Rollback::Unconfirmed() const {
  for (int m = 0; m < kMachines; ++m) {
    if (Plays(m) && Known(m) < frame_) return m;
  }
  return -1;
}

uint32_t Rollback::Confirmed() const {
  uint32_t c = frame_;
  for (int m = 0; m < kMachines; ++m) {
    if (Plays(m)) c = std::min(c, Known(m));
  }
  return c;
}

void Rollback::RunFrame() {
  CatchUp();
  if (over_) return;  // a frame run again ended the game: nothing follows it
  Step(frame_, false);
  ++frame_;
  Settle();
}

void Rollback::CatchUp() {
  if (wrongFrom_ < frame_ && states_.Load(wrongFrom_, g_)) {
    runner_.SetSide(states_.Side(wrongFrom_));
    uint32_t again = 0;
    for (uint32_t f = wrongFrom_; f < frame_; ++f) {
      Step(f, true);
      ++again;
      if (!over_) continue;
      // The real input ended the game at this frame, and every machine stops here: the frames
      // guessed after it never were, nor their hashes.
      frame_ = f + 1;
      std::erase_if(guessed_, [&](const Taken& t) { return t.frame > frame_; });
      break;
    }
    ++figures_.rollbacks;
    figures_.framesAgain += again;
    figures_.mostAgain = std::max(figures_.mostAgain, again);
  }
  wrongFrom_ = kNone;
  Settle();
}

void Rollback::Step(uint32_t f, bool again) {
  states_.Keep(g_, f, runner_.Side());
  FrameInput in;
  for (int m = 0; m < kMachines; ++m) {
    if (!Plays(m)) continue;
    const size_t i = static_cast<size_t>(m);
    if (f >= goneAt_[i]) {
      if (f == goneAt_[i]) {
        for (int p = 0; p < kPlayerSlots; ++p) {
          if (owner_[static_cast<size_t>(p)] == m) in.goneSlots |= static_cast<uint8_t>(1 << p);
        }
      }
      continue;
    }
    MachineInput used;
    if (f < next_[i]) {
      used = real_[i][At(f)];
    } else if (next_[i] > 0) {
      // The guess: the last input held on; Escape and a click are said once, not held.
      used = real_[i][At(next_[i] - 1)];
      used.flags = 0;
    }
    played_[i][At(f)] = used;
    in.escape = in.escape || (used.flags & kFlagEscape);
    in.click = in.click || (used.flags & kFlagClick);
    for (int p = 0; p < kPlayerSlots; ++p) {
      if (owner_[static_cast<size_t>(p)] == m)
        in.actions[static_cast<size_t>(p)] = used.actions[static_cast<size_t>(p)] & kActionBits;
    }
  }
  runner_.Run(f, in, again);
  over_ = runner_.GameOver();
  const uint32_t done = f + 1;
  // A frame run again replaces what its first run said, level end or not.
  std::erase_if(guessed_, [&](const Taken& t) { return t.frame == done; });
  const bool due = done % hashEvery_ == 0, levelEnd = runner_.LevelEnded();
  if (due || levelEnd) guessed_.push_back({done, PlayStateHash(g_), due, levelEnd});
}

void Rollback::Settle() {
  const uint32_t confirmed = Confirmed();
  auto ready = [&](const Taken& t) { return t.frame <= confirmed; };
  // Frames run again come after the later ones they were replaced among.
  std::sort(guessed_.begin(), guessed_.end(),
            [](const Taken& a, const Taken& b) { return a.frame < b.frame; });
  for (const Taken& t : guessed_) {
    if (!ready(t)) continue;
    if (t.due) hashes_.emplace_back(t.frame, t.hash);
    if (t.levelEnd) levelHashes_.push_back(t.hash);
  }
  std::erase_if(guessed_, ready);
}

std::vector<std::pair<uint32_t, uint64_t>> Rollback::TakeHashes() {
  std::vector<std::pair<uint32_t, uint64_t>> out;
  out.swap(hashes_);
  return out;
}

std::vector<uint64_t> Rollback::TakeLevelHashes() {
  std::vector<uint64_t> out;
  out.swap(levelHashes_);
  return out;
}

}  // namespace vt::net
