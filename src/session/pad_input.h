#pragma once
// The pads as the game meets them, for the window and the headless runner alike: plugging,
// presses routed to the bindings or to the pointer by the screen they happen on, and the
// pointer driven once a frame. What reaches the game goes through the session's doors and
// the input of each frame, so a replay holds it like keys and the mouse.
#include <cstdint>
#include <string>

#include "engine/keyboard.h"
#include "pads/controls.h"
#include "pads/pad_router.h"
#include "pads/pad_set.h"
#include "state/game.h"

namespace vt {

class PadInput {
 public:
  // Returns the pad's number (0..7), or -1 when eight are plugged in already. The game sees
  // it plugged in from the next frame on.
  int Attach(const std::string& id, int64_t instance, const std::string& name);
  // Everything the pad held is let go, even a press no frame has seen yet.
  void Detach(int64_t instance, pad::Sink& sink);
  void Button(const Game& g, int64_t instance, pad::Button button, bool down, bool focused,
              pad::Sink& sink);
  void Axis(const Game& g, int64_t instance, pad::Axis axis, int value, bool focused,
            pad::Sink& sink);

  // What the pads hold, and which are plugged in, put into the input a frame is about to poll.
  void AddHeldTo(KeyboardState& state) const;
  // Before each frame: where a pad steering the pointer puts it; false when it stays.
  bool SteerPointer(const Game& g, int& x, int& y);

  const pad::PadSet& Pads() const { return set_; }

 private:
  void Route(const Game& g, bool focused, pad::Sink& sink);

  pad::PadSet set_;
  pad::PadRouter router_;
  std::vector<pad::Change> changes_;
};

}  // namespace vt
