#pragma once
// The window's message loop: focus, the frame timer, input dispatch and presentation.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "app/shell.h"
#include "platform/presenter.h"
#include "platform/sdl_host.h"
#include "replay/game_calls.h"
#include "session/frame_pacing.h"
#include "state/game.h"

namespace vt {

class WindowLoop {
 public:
  // Called with the replay file of every game played, and of one cut short by the window
  // closing.
  using KeepGame = std::function<void(const std::vector<uint8_t>&)>;

  // `text` draws the messages that could not get a box over the picture (may be null).
  WindowLoop(SDL_Window* window, SdlHost& host, replay::GameCalls& calls, TextRenderer* text,
             KeepGame keep)
      : window_(window),
        presenter_(window),
        host_(host),
        calls_(calls),
        g_(calls.game()),
        text_(text),
        keep_(std::move(keep)) {}

  // Runs until the window is closed (SDL_QUIT or CloseMainWindow).
  void Run();

 private:
  void Handle(const SDL_Event& ev, uint64_t nowMs);
  void RunFrame(uint64_t nowMs);
  void Present();
  void MouseTo(int windowX, int windowY);
  // Milliseconds to wait for an event before something is due; -1 for no limit.
  int WaitMs(uint64_t nowMs) const;
  void KeepFinishedGame();

  SDL_Window* window_;
  Presenter presenter_;
  SdlHost& host_;
  replay::GameCalls& calls_;  // every handler call goes through here, to be recorded
  Game& g_;
  TextRenderer* text_;
  KeepGame keep_;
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
