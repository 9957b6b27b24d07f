#pragma once
// The window's message loop: SDL's events into the frame session, the keyboard of each frame
// from the device, presentation.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "net/screen_service.h"
#include "platform/present_rect.h"
#include "platform/presenter.h"
#include "platform/sdl_host.h"
#include "platform/sdl_pads.h"
#include "platform/startup_report.h"
#include "replay/game_calls.h"
#include "session/frame_session.h"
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
        keep_(std::move(keep)),
        session_(calls) {}

  // Network games can be played through this window (the network screen, --host, --join):
  // their frames wait for the other machines. `clock` is the game's host.
  void UseNetwork(replay::ReplayHost& clock, uint16_t port) {
    network_ = std::make_unique<net::ScreenService>(clock, session_, port);
  }
  net::ScreenService* Network() { return network_.get(); }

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
  void KeepFinishedGame();
  // The network's events; false while a network frame waits for another machine (the
  // picture then stays, saying whom it waits for).
  bool NetworkReady();

  SDL_Window* window_;
  Presenter presenter_;
  SdlHost& host_;
  replay::GameCalls& calls_;  // below the session: every handler call, to be recorded
  Game& g_;
  TextRenderer* text_;
  StartupReport startup_;
  KeepGame keep_;
  FrameSession session_;
  SdlPads pads_{session_};
  BufferPoint mouse_{-1, -1};  // where the pointer was last put
  std::unique_ptr<net::ScreenService> network_;
  net::NetGame* Net() const { return network_ ? network_->Net() : nullptr; }
  int shownWait_ = -1;  // the machine the picture says is waited for
  bool netEndTold_ = false;
};

}  // namespace vt
