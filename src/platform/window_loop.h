#pragma once
// The window's message loop: SDL's events into the frame session, the keyboard of each frame
// from the device, presentation.
#include <SDL.h>

#include "platform/present_rect.h"
#include "platform/presenter.h"
#include "platform/sdl_host.h"
#include "platform/sdl_pads.h"
#include "session/frame_session.h"
#include "state/game.h"

namespace vt {

class WindowLoop {
 public:
  // `text` draws the messages that could not get a box over the picture (may be null).
  WindowLoop(SDL_Window* window, SdlHost& host, Game& game, TextRenderer* text)
      : window_(window), presenter_(window), host_(host), g_(game), text_(text), session_(game) {}

  // Runs until the window is closed (SDL_QUIT or CloseMainWindow).
  void Run();

 private:
  void Handle(const SDL_Event& ev, uint64_t nowMs);
  void RunFrame(uint64_t nowMs);
  void Present();
  // A mouse position in window coordinates as a point of the picture.
  BufferPoint ToPicture(int windowX, int windowY) const;
  void PointerTo(BufferPoint p);
  // Milliseconds to wait for an event before something is due; -1 for no limit.
  int WaitMs(uint64_t nowMs) const;

  SDL_Window* window_;
  Presenter presenter_;
  SdlHost& host_;
  Game& g_;
  TextRenderer* text_;
  FrameSession session_;
  SdlPads pads_{session_};
  BufferPoint mouse_{-1, -1};  // where the pointer was last put
};

}  // namespace vt
