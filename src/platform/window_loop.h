#pragma once
// The window's message loop: focus, the frame timer, input dispatch and presentation.
#include <SDL.h>

#include "app/shell.h"
#include "platform/presenter.h"
#include "platform/sdl_host.h"
#include "platform/startup_report.h"
#include "session/frame_pacing.h"
#include "state/game.h"

namespace vt {

class WindowLoop {
 public:
  // `text` draws the messages that could not get a box over the picture (may be null).
  WindowLoop(SDL_Window* window, SdlHost& host, Game& game, TextRenderer* text)
      : window_(window), presenter_(window), host_(host), g_(game), text_(text) {}

  // Runs until the window is closed (SDL_QUIT or CloseMainWindow).
  void Run();

 private:
  void Handle(const SDL_Event& ev, uint64_t nowMs);
  void RunFrame(uint64_t nowMs);
  void Present();
  void MouseTo(int windowX, int windowY);
  // Milliseconds to wait for an event before something is due; -1 for no limit.
  int WaitMs(uint64_t nowMs) const;

  SDL_Window* window_;
  Presenter presenter_;
  SdlHost& host_;
  Game& g_;
  TextRenderer* text_;
  StartupReport startup_;
  FramePacer pacer_;
  FocusTracker focus_;
  bool activated_ = false;
  bool presented_ = false;  // a frame has been shown: the picture can be shown again
  int mouseX_ = -1, mouseY_ = -1;
  TapKeeper taps_;
  KeyTapKeeper keyTaps_;
  MouseButton heldBackRelease_ = MouseButton::Left;
};

}  // namespace vt
