#pragma once
// A frame's state kept to go back to: what a network game that guessed another machine's
// input wrong loads to play the frames again, and what the runner's sync test goes back to.
// It holds the play state (GameState and the values of every sprite of the store) and the few
// machine-side values the rules read and the frames carry on from one to the next. It is kept
// and loaded within one Game: record links and pictures stay the addresses they are, and a
// kept state's storage is reused, so keeping one allocates nothing once the ring is warm.
#include <array>
#include <cstdint>
#include <vector>

#include "state/game.h"

namespace vt {

struct KeptState {
  GameState state;
  std::vector<Sprite> sprites;  // the store's, in its order
  // Machine side that frames read and change: the presses waiting for the next frame, the
  // slots driven and their actions, a demo's pace, the comforts' memory, the slots whose
  // machine left a network game.
  KeyPresses keysPressed;
  uint8_t drivenSlots = 0;
  std::array<uint8_t, kPlayerSlots> drivenActions{};
  DemoPace demo;
  ComfortState comfort;
  uint8_t goneSlots = 0;
  // Whoever keeps states may keep a value of its own with them (a network game: its clock
  // readings so far).
  uint64_t side = 0;
};

// Keeps the state of `g` in `into`, reusing its storage.
void KeepState(const Game& g, KeptState& into);
// Sets `g` back to a state kept from it.
void LoadState(const KeptState& from, Game& g);

// The states before the last frames, by frame number: frame f's state is the one before it
// runs. Keeping a frame's state replaces the oldest one once the ring is full.
class StateRing {
 public:
  explicit StateRing(int capacity) : slots_(static_cast<size_t>(capacity)) {}
  int Capacity() const { return static_cast<int>(slots_.size()); }

  // Keeps the state of `g` as frame `frame`'s, with the keeper's own value `side`.
  void Keep(const Game& g, uint32_t frame, uint64_t side = 0);
  // Whether frame `frame`'s state is kept.
  bool Has(uint32_t frame) const;
  // Loads frame `frame`'s state into `g`; false (nothing changed) when it is not kept.
  bool Load(uint32_t frame, Game& g) const;
  // The keeper's value kept with frame `frame` (0 when not kept).
  uint64_t Side(uint32_t frame) const;
  // Forgets every state (a new game).
  void Clear();

 private:
  struct Slot {
    KeptState kept;
    uint32_t frame = 0;
    bool used = false;
  };
  const Slot* Find(uint32_t frame) const;

  std::vector<Slot> slots_;
};

}  // namespace vt
