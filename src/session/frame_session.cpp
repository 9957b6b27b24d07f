#include "session/frame_session.h"

#include "engine/key_codes.h"

namespace vt {

void FrameSession::FocusGained() {
  focus_.Gained();
  calls_.FocusChanged(true);
}

void FrameSession::FocusLost() {
  focus_.Lost();
  calls_.FocusChanged(false);  // clears the keyboard
  keyTaps_.Clear();
}

void FrameSession::ContinueAfter(bool focused, bool activated, int64_t frames) {
  if (focused) {
    focus_.Gained();
  } else {
    focus_.Lost();
  }
  activated_ = activated;
  frames_ += frames;
}

FrameSession::Due FrameSession::WhatIsDue(uint64_t nowMs) const {
  // A network game runs on in the background: the other machines wait for this one.
  if (!focus_.Focused(nowMs) && !TakenOver()) return Due::Nothing;
  if (!activated_) return Due::Activation;
  return pacer_.Due(nowMs) ? Due::Frame : Due::Nothing;
}

int64_t FrameSession::WaitMs(uint64_t nowMs) const {
  if (!focus_.Focused(nowMs) && !TakenOver()) return focus_.WaitMs(nowMs);
  if (!activated_) return 0;
  return static_cast<int64_t>(pacer_.WaitMs(nowMs));
}

void FrameSession::Activate() {
  if (activated_) return;
  activated_ = true;
  calls_.Activate();
}

void FrameSession::Frame(uint64_t nowMs) {
  pacer_.Fired(nowMs);
  pads_.AddHeldTo(g_.Keyboard);
  keyTaps_.AddTo(g_.Keyboard);  // a key tapped since the last frame still counts as down
  if (int x = 0, y = 0; pads_.SteerPointer(g_, x, y)) PointerMoved(x, y);
  if (takeover_) takeover_->BeforeTick(g_, calls_);
  if (!takeover_ || !takeover_->RunFrame(g_, nowMs)) calls_.FrameTick(nowMs);
  frames_++;
  if (taps_.FrameRan()) calls_.ButtonReleased(heldBackRelease_);
  if (takeover_) takeover_->AfterFrame(g_, calls_);
}

bool FrameSession::TakenOver() const {
  return takeover_ && takeover_->Active();
}

void FrameSession::KeyDown(int key, bool repeat) {
  if (focus_.KnownUnfocused()) return;
  if (repeat && (key < vk::F9 || key > vk::F12)) return;
  keyTaps_.Pressed(key);
  HotkeyDown(key);
}

void FrameSession::HotkeyDown(int key) {
  if (focus_.KnownUnfocused() || key == 0) return;
  calls_.KeyPressed(key);
}

void FrameSession::PointerMoved(int x, int y) {
  // In a network game the pointer stays where the host started it, on every machine. That
  // also keeps the comforts, each machine's own, from changing what a click does there: a
  // lost level's «Ещё раз» is never under it (tests/net_comforts_test.cpp).
  if (TakenOver()) return;
  calls_.PointerMoved(x, y);
}

void FrameSession::ButtonDown(MouseButton button) {
  if (TakenOver()) {
    takeover_->ButtonPressed();
    return;
  }
  if (taps_.Pressed()) calls_.ButtonReleased(heldBackRelease_);
  calls_.ButtonPressed(button);
}

void FrameSession::ButtonUp(MouseButton button, uint64_t nowMs) {
  if (TakenOver()) return;
  // No frame runs without the focus, so nothing is held back then.
  if (!focus_.Focused(nowMs) || taps_.Released()) {
    ButtonUpAtOnce(button);
  } else {
    heldBackRelease_ = button;  // a tap within one frame: released after the next frame
  }
}

void FrameSession::ButtonUpAtOnce(MouseButton button) {
  if (TakenOver()) return;
  calls_.ButtonReleased(button);
}

int FrameSession::PadAttached(const std::string& id, int64_t instance, const std::string& name) {
  return pads_.Attach(id, instance, name);
}

void FrameSession::PadDetached(int64_t instance, uint64_t nowMs) {
  padEventMs_ = nowMs;
  pads_.Detach(instance, *this);
}

void FrameSession::PadButton(int64_t instance, pad::Button button, bool down, uint64_t nowMs) {
  padEventMs_ = nowMs;
  pads_.Button(g_, instance, button, down, !focus_.KnownUnfocused(), *this);
}

void FrameSession::PadAxis(int64_t instance, pad::Axis axis, int value, uint64_t nowMs) {
  padEventMs_ = nowMs;
  pads_.Axis(g_, instance, axis, value, !focus_.KnownUnfocused(), *this);
}

void FrameSession::PointerButton(bool down, bool right) {
  const MouseButton button = right ? MouseButton::Right : MouseButton::Left;
  if (down) {
    ButtonDown(button);
  } else {
    ButtonUp(button, padEventMs_);
  }
}

}  // namespace vt
