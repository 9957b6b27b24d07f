/*
 * Copies a game's rule state, sprites and carried machine-side values out and back, and files such
 * copies in a ring by frame number. Keep overwrites whatever its slot held, and lookups go through
 * Find, which accepts a slot only while it holds the frame asked for.
 */
#include "state/kept_state.h"

#include <algorithm>

namespace vt {

void KeepState(const Game& g, KeptState& into) {
  // Assignment keeps the storage of the strings and vectors already there: after the first
  // few frames nothing is allocated.
  into.state = static_cast<const GameState&>(g);
  into.sprites.resize(static_cast<size_t>(g.Sprites.Count()));
  for (int i = 0; i < g.Sprites.Count(); ++i)
    into.sprites[static_cast<size_t>(i)] = g.Sprites.At(i);
  into.keysPressed = g.KeysPressed;
  into.drivenSlots = g.DrivenSlots;
  into.drivenActions = g.DrivenActions;
  into.demo = g.Demo;
  into.comfort = g.Comfort;
  into.goneSlots = g.Network.goneSlots;
}

void LoadState(const KeptState& from, Game& g) {
  static_cast<GameState&>(g) = from.state;
  // Sprites are assigned in place, so the restored records' Sprite links still point into this
  // store; any past the shorter count stay unchanged.
  const int count = std::min(g.Sprites.Count(), static_cast<int>(from.sprites.size()));
  for (int i = 0; i < count; ++i) g.Sprites.At(i) = from.sprites[static_cast<size_t>(i)];
  g.KeysPressed = from.keysPressed;
  g.DrivenSlots = from.drivenSlots;
  g.DrivenActions = from.drivenActions;
  g.Demo = from.demo;
  g.Comfort = from.comfort;
  g.Network.goneSlots = from.goneSlots;
}

void StateRing::Keep(const Game& g, uint32_t frame, uint64_t side) {
  // With 8 slots, frames 3 and 11 share slot 3, so keeping 11 drops 3; capacity must be at least
  // 1.
  Slot& s = slots_[frame % slots_.size()];
  KeepState(g, s.kept);
  s.kept.side = side;
  s.frame = frame;
  s.used = true;
}

const StateRing::Slot* StateRing::Find(uint32_t frame) const {
  const Slot& s = slots_[frame % slots_.size()];
  return s.used && s.frame == frame ? &s : nullptr;
}

bool StateRing::Has(uint32_t frame) const {
  return Find(frame) != nullptr;
}

bool StateRing::Load(uint32_t frame, Game& g) const {
  const Slot* s = Find(frame);
  if (!s) return false;
  LoadState(s->kept, g);
  return true;
}

// A kept 0 looks like a missing frame; Has tells them apart.
uint64_t StateRing::Side(uint32_t frame) const {
  const Slot* s = Find(frame);
  return s ? s->kept.side : 0;
}

void StateRing::Clear() {
  for (Slot& s : slots_) s.used = false;
}

}  // namespace vt
