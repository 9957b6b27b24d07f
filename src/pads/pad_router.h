#pragma once
// What a pad press means. On the screens worked with the pointer a pad is a mouse: the
// d-pad and the sticks move the pointer, A is the left button, X the right one, B is Escape.
// Elsewhere (play, key capture) every press is an input for the bindings. Back is Escape
// everywhere, as the keyboard's Escape: it is never bound. A press keeps its meaning until it is
// let go, so a click on a key button does not bind the A that made it, and a d-pad held while the
// level starts does not walk until it is pressed again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/pad_codes.h"
#include "pads/pad_set.h"

namespace vt::pad {

// How a routed press reaches the game: through the doors the keyboard and the mouse use.
class Sink {
 public:
  virtual ~Sink() = default;
  // An input code went down: a pad input, or Escape (27) for Back and B.
  virtual void InputPressed(int code) = 0;
  // The pad that held it was unplugged: the code must not count even as a tap.
  virtual void InputCancelled(int code) = 0;
  // The left button, or the right one (`right`).
  virtual void PointerButton(bool down, bool right) = 0;
};

class PadRouter {
 public:
  // The pointer crosses the picture's width in about a second of 30 ms frames: it starts
  // slowly, for aiming, and speeds up while held.
  static constexpr double kStartSpeed = 3;
  static constexpr double kAcceleration = 1.5;
  static constexpr double kTopSpeed = 24;

  // A change from PadSet. `pointerScreen`: the current screen is worked with the pointer.
  // `focused`: the window has the input focus; presses without it are not seen (releases
  // are, so nothing sticks).
  void Route(const Change& c, bool pointerScreen, bool focused, Sink& sink);
  // Every input of a pad that was unplugged (PadSet::Detach's changes).
  void Unplugged(const std::vector<Change>& changes, Sink& sink);

  // Input codes held down: pad inputs, and Escape while Back or B holds it.
  bool Held(int code) const;
  // Moves the pointer one frame's worth; returns true when it moved. x and y are picture
  // points, kept within width x height.
  bool MovePointer(double& x, double& y, int width, int height);

 private:
  enum class Role : uint8_t { None, Input, Click, RightClick, Escape, Pointer };

  void Release(int code, Sink& sink, bool cancel);
  // Some pad holds `input` as a pointer move, or pressed it since the last frame.
  bool Steering(int input) const;

  std::array<Role, kCodeEnd> role_{};
  std::array<bool, kCodeEnd> steerTapped_{};  // as a key tap: a press no frame has seen
  int escapes_ = 0;                           // presses holding Escape down
  int rampFrames_ = 0;
  double restX_ = 0, restY_ = 0;  // fractions of a pixel not yet moved
};

}  // namespace vt::pad
