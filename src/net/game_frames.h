#pragma once
// The frames of a network game as this machine's Game runs them: every slot driven by the
// actions its machine sent, Escape and the story's and results' click as any machine sent
// them. A frame run again after a wrong guess makes no picture and is not heard twice
// (state/sound_gate.h); the frame-rate figure does not count it.
#include <cstdint>

#include "net/rollback.h"
#include "state/game.h"

namespace vt::net {

// A frame's input into the game: Escape, every slot driven by its machine's actions, and the
// players whose machine left taken out of the arena.
void EnterFrameInput(Game& g, const FrameInput& in);

class GameFrames : public FrameRunner {
 public:
  explicit GameFrames(Game& g) : g_(g) {}
  void Run(uint32_t frame, const FrameInput& in, bool again) override;
  uint64_t Side() const override { return side_ ? *side_ : 0; }
  void SetSide(uint64_t v) override {
    if (side_) *side_ = v;
  }
  bool LevelEnded() const override { return levelEnded_; }
  bool GameOver() const override { return over_; }

  // The value of the caller's that frames change and going back sets back with them.
  void KeepAlong(uint64_t* side) { side_ = side; }

  // The machine's clock of the frame about to run: the frame-rate figure's, nothing else.
  uint64_t nowMs = 0;

 private:
  void Tick(const FrameInput& in);

  Game& g_;
  uint64_t* side_ = nullptr;
  bool levelEnded_ = false;
  bool over_ = false;
};

}  // namespace vt::net
