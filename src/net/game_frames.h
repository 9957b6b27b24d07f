#pragma once
// The frames of a network game as this machine's Game runs them: every slot driven by the
// actions its machine sent, Escape and the story's and results' click as any machine sent
// them. A frame run again after a wrong guess makes no picture and is not heard twice
// (state/sound_gate.h); the frame-rate figure does not count it.
#include <cstdint>

#include "net/rollback.h"
#include "state/game.h"

namespace vt::net {

class GameFrames : public FrameRunner {
 public:
  explicit GameFrames(Game& g) : g_(g) {}
  void Run(uint32_t frame, const PlayedInput& in, bool again) override;

  // The machine's clock of the frame about to run: the frame-rate figure's, nothing else.
  uint64_t nowMs = 0;

 private:
  void Tick(const PlayedInput& in);

  Game& g_;
};

}  // namespace vt::net
