/*
 * Gives each pad press a role when it goes down and keeps that role in role_ until the release, so
 * the release undoes what the press did even if the screen has changed since. Route and Unplugged
 * report clicks, inputs and Escape to the sink at once. Steering presses are only recorded, and
 * MovePointer turns them into movement once per frame.
 */
#include "pads/pad_router.h"

#include <algorithm>

#include "engine/key_codes.h"

namespace vt::pad {
namespace {

// Relies on the four directions having consecutive codes, from Up to Right, for the d-pad and for
// the right stick.
bool Steers(int input) {
  return (input >= Up && input <= Right) || (input >= RightStickUp && input <= RightStickRight);
}

}  // namespace

void PadRouter::Route(const Change& c, bool pointerScreen, bool focused, Sink& sink) {
  if (!IsPadCode(c.code)) return;
  const size_t at = static_cast<size_t>(c.code);
  if (!c.down) {
    Release(c.code, sink, false);
    return;
  }
  // A code that already has a role is ignored, so a repeated press neither clicks twice nor counts
  // Escape twice.
  if (!focused || role_[at] != Role::None) return;
  const int input = InputOf(c.code);
  Role role = Role::Input;
  if (input == Back) {
    role = Role::Escape;
  } else if (pointerScreen) {
    // Inputs not named here, such as Y, keep Role::Input on pointer screens too.
    if (input == A) role = Role::Click;
    if (input == X) role = Role::RightClick;  // lowers what the left button raises
    if (input == B) role = Role::Escape;
    if (Steers(input)) role = Role::Pointer;
  }
  role_[at] = role;
  switch (role) {
    case Role::Input:
      sink.InputPressed(c.code);
      break;
    case Role::Click:
    case Role::RightClick:
      sink.PointerButton(true, role == Role::RightClick);
      break;
    case Role::Escape:
      ++escapes_;
      sink.InputPressed(vk::Escape);
      break;
    case Role::Pointer:
      // Remembered apart from the role, so a press let go before the next MovePointer still moves
      // the pointer for one frame.
      steerTapped_[at] = true;
      break;
    default:
      break;
  }
}

void PadRouter::Unplugged(const std::vector<Change>& changes, Sink& sink) {
  for (const Change& c : changes) {
    if (!c.down && IsPadCode(c.code)) Release(c.code, sink, true);
  }
}

void PadRouter::Release(int code, Sink& sink, bool cancel) {
  const size_t at = static_cast<size_t>(code);
  const Role role = role_[at];
  role_[at] = Role::None;
  switch (role) {
    case Role::Input:
      if (cancel) sink.InputCancelled(code);
      break;
    case Role::Click:
    case Role::RightClick:
      sink.PointerButton(false, role == Role::RightClick);
      break;
    case Role::Escape:
      --escapes_;
      // With Back and B both held the count is 2, and unplugging cancels Escape only when the last
      // of them goes.
      if (cancel && escapes_ == 0) sink.InputCancelled(vk::Escape);
      break;
    case Role::Pointer:
      if (cancel) steerTapped_[at] = false;
      break;
    default:
      break;
  }
}

bool PadRouter::Held(int code) const {
  if (code == vk::Escape) return escapes_ > 0;
  return IsPadCode(code) && role_[static_cast<size_t>(code)] == Role::Input;
}

bool PadRouter::Steering(int input) const {
  for (int n = 0; n < kMaxPads; ++n) {
    const size_t at = static_cast<size_t>(Code(n, input));
    if (role_[at] == Role::Pointer || steerTapped_[at]) return true;
  }
  return false;
}

bool PadRouter::MovePointer(double& x, double& y, int width, int height) {
  const auto way = [&](int stick, int rightStick) {
    return Steering(stick) || Steering(rightStick) ? 1 : 0;
  };
  const int dx = way(Right, RightStickRight) - way(Left, RightStickLeft);
  const int dy = way(Down, RightStickDown) - way(Up, RightStickUp);
  // Taps are cleared after both directions are read, even when opposite ones cancel out.
  steerTapped_.fill(false);
  if (dx == 0 && dy == 0) {
    rampFrames_ = 0;
    restX_ = restY_ = 0;
    return false;
  }
  // Speed runs 3, 4.5, 6 and so on, reaching 24 on the fifteenth frame of a hold.
  const double speed = std::min(kTopSpeed, kStartSpeed + kAcceleration * rampFrames_);
  ++rampFrames_;
  // Whole pixels only; the fraction waits for the next frame.
  restX_ += dx * speed;
  restY_ += dy * speed;
  // The cast cuts toward zero, so both directions behave alike: 4.5 moves 4 and keeps 0.5, -4.5
  // moves -4 and keeps -0.5.
  const int stepX = static_cast<int>(restX_), stepY = static_cast<int>(restY_);
  restX_ -= stepX;
  restY_ -= stepY;
  const double oldX = x, oldY = y;
  x = std::clamp(x + stepX, 0.0, static_cast<double>(width - 1));
  y = std::clamp(y + stepY, 0.0, static_cast<double>(height - 1));
  // Pushing against an edge returns false, since clamping leaves the point where it was.
  return x != oldX || y != oldY;
}

}  // namespace vt::pad
