#pragma once
// The frame session: the rules between the machine's events and the game's handlers, shared
// by the window and the headless runner so that what the tests run is what the player runs.
// It decides when the activation and the frame ticks are due (focus and pacing), which
// events reach the game, and holds back taps that would fall between two frames. It owns no
// clock and no device: the caller says what time it is and fills the keyboard of each frame.
// Every handler call it makes goes through GameCalls, so the window and the runner record
// (and a replay plays back) the very calls that reached the game.
#include <cstdint>
#include <string>

#include "app/shell.h"
#include "pads/controls.h"
#include "pads/pad_router.h"
#include "replay/game_calls.h"
#include "session/frame_pacing.h"
#include "session/pad_input.h"
#include "state/game.h"

namespace vt {

// Something that takes the frames' input over: a network game, where what every machine sent
// drives the game. It sees every frame's keyboard as this machine holds it just before the
// tick and sets what the game sees; the frame ends with it too. While Active, the pointer
// and the buttons reach it instead of the game (the play state must not depend on one
// machine's mouse).
class InputTakeover {
 public:
  virtual ~InputTakeover() = default;
  virtual bool Active() const = 0;
  virtual void BeforeTick(Game& g, replay::GameCalls& calls) = 0;
  // Runs the frame's tick itself (true), or leaves it to the session (false). A frame the
  // takeover runs is not one of the calls: it may be run again, on better input.
  virtual bool RunFrame(Game&, uint64_t /*nowMs*/) { return false; }
  virtual void AfterFrame(Game& g, replay::GameCalls& calls) = 0;
  virtual void ButtonPressed() = 0;
};

class FrameSession : private pad::Sink {
 public:
  explicit FrameSession(replay::GameCalls& calls) : calls_(calls), g_(calls.game()) {}
  FrameSession(const FrameSession&) = delete;
  FrameSession& operator=(const FrameSession&) = delete;

  // Focus as the window system reports it (see FocusTracker). Losing it clears the keyboard:
  // no key counts as down while another window has it, not even one just tapped.
  void Shown(uint64_t nowMs) { focus_.Shown(nowMs); }
  void FocusGained();
  void FocusLost();
  bool Focused(uint64_t nowMs) const { return focus_.Focused(nowMs); }

  // What is due once no event is waiting: nothing without the focus, then the activation
  // (once), then a frame tick whenever the pacer allows one.
  enum class Due { Nothing, Activation, Frame };
  Due WhatIsDue(uint64_t nowMs) const;
  // Milliseconds until something may be due by itself; -1 when only an event can change it.
  int64_t WaitMs(uint64_t nowMs) const;

  // The activation handler, the first time only.
  void Activate();
  // One frame tick at nowMs on the keyboard the caller has just filled from the device, with
  // what the pads hold and the inputs tapped since the previous frame added, after a pad
  // steering the pointer has moved it; then a held-back release is delivered.
  void Frame(uint64_t nowMs);
  // Frames run so far.
  int64_t FramesRun() const { return frames_; }
  // The game went on without the session (a replay played its calls, `frames` frames of
  // them); the session takes over its focus and activation from there.
  void ContinueAfter(bool focused, bool activated, int64_t frames);

  // A key press or repeat as the window system sends it: the key reads down in the next frame
  // even when it is released before, and the hotkeys act on it. Nothing while the window is
  // known to be in the background. A repeat (`repeat`) reaches the game only for a hotkey:
  // no other key acts on a press, and the typed fields take presses, not the system's repeats.
  void KeyDown(int key, bool repeat = false);
  // The hotkeys alone, for a key whose hold the caller's keyboard shows exactly (a script).
  void HotkeyDown(int key);

  // The pointer at picture point (x, y).
  void PointerMoved(int x, int y);
  // A button press; a release held back from an earlier tap is delivered first.
  void ButtonDown(MouseButton button);
  // A button release. When no frame has run since the press (a quick tap) and the window has
  // the focus, it is held back until one has: the screens react to a held button.
  void ButtonUp(MouseButton button, uint64_t nowMs);
  // A release delivered at once, whatever the frames: a script's exact event.
  void ButtonUpAtOnce(MouseButton button);

  // Pads, as the device reports them (see PadInput). A press becomes a key press (KeyDown)
  // of its code or of Escape, or a left button press on the screens worked with the pointer;
  // the inputs a pad holds read down in every frame until it lets go or is unplugged.
  // Returns the pad's number (0..7), or -1 when eight are plugged in already.
  int PadAttached(const std::string& id, int64_t instance, const std::string& name);
  void PadDetached(int64_t instance, uint64_t nowMs);
  void PadButton(int64_t instance, pad::Button button, bool down, uint64_t nowMs);
  void PadAxis(int64_t instance, pad::Axis axis, int value, uint64_t nowMs);
  const pad::PadSet& Pads() const { return pads_.Pads(); }

  // From now on (until null) `takeover` sees every frame and, while active, the buttons.
  void TakeOver(InputTakeover* takeover) { takeover_ = takeover; }

 private:
  // Where a routed pad press goes in.
  void InputPressed(int code) override { KeyDown(code); }
  void InputCancelled(int code) override { keyTaps_.Forget(code); }
  void PointerButton(bool down, bool right) override;
  bool TakenOver() const;

  replay::GameCalls& calls_;
  Game& g_;
  FramePacer pacer_;
  FocusTracker focus_;
  TapKeeper taps_;
  KeyTapKeeper keyTaps_;
  MouseButton heldBackRelease_ = MouseButton::Left;
  bool activated_ = false;
  int64_t frames_ = 0;
  PadInput pads_;
  uint64_t padEventMs_ = 0;  // the time of the pad event being routed
  InputTakeover* takeover_ = nullptr;
};

}  // namespace vt
