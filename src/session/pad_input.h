#pragma once
// The pads as the game meets them, for the window and the headless runner alike: plugging,
// presses routed to the bindings or to the pointer by the screen they happen on, and the
// pointer driven once a frame.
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
  // Returns the pad's number (0..7), or -1 when eight are plugged in already.
  int Attach(Game& g, const std::string& id, int64_t instance, const std::string& name);
  // Everything the pad held is let go, even a press no frame has seen yet.
  void Detach(Game& g, int64_t instance, pad::Sink& sink);
  void Button(Game& g, int64_t instance, pad::Button button, bool down, bool focused,
              pad::Sink& sink);
  void Axis(Game& g, int64_t instance, pad::Axis axis, int value, bool focused, pad::Sink& sink);

  // What the pads hold, added to the input state a frame is about to poll.
  void AddHeldTo(KeyboardState& state) const;
  // Before each frame: a pad steering the pointer moves it.
  void DrivePointer(Game& g);

  const pad::PadSet& Pads() const { return set_; }

 private:
  void Route(Game& g, bool focused, pad::Sink& sink);

  pad::PadSet set_;
  pad::PadRouter router_;
  std::vector<pad::Change> changes_;
};

}  // namespace vt
