#include "platform/window_loop.h"

#include <algorithm>

#include "engine/cp1251.h"
#include "engine/keyboard.h"
#include "engine/text_catalogue.h"
#include "net/watch_session.h"
#include "platform/present_rect.h"

namespace vt {

void WindowLoop::Run() {
  pads_.OpenPlugged();
  if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_SHOWN | SDL_WINDOW_HIDDEN)) == SDL_WINDOW_SHOWN) {
    session_.Shown(SDL_GetTicks64());
    startup_.Shown();
  }
  while (!host_.CloseRequested()) {
    uint64_t now = SDL_GetTicks64();
    SDL_Event ev;
    int wait = WaitMs(now);
    bool got = wait == 0  ? SDL_PollEvent(&ev) != 0
               : wait < 0 ? SDL_WaitEvent(&ev) != 0
                          : SDL_WaitEventTimeout(&ev, wait) != 0;
    now = SDL_GetTicks64();
    if (got) {
      // Events first, as a message loop does; the timer fires only when the queue is empty.
      Handle(ev, now);
      KeepFinishedGame();
      continue;
    }
    // A message on screen goes away in time even while no frame runs.
    if (session_.FramesRun() > 0 && host_.Notice().RepaintInMs(now) == 0) Present();
    switch (session_.WhatIsDue(now)) {
      case FrameSession::Due::Activation:
        session_.Activate();
        break;
      case FrameSession::Due::Frame:
        if (!NetworkReady()) break;
        RunFrame(now);
        KeepFinishedGame();
        break;
      case FrameSession::Due::Nothing:
        break;
    }
  }
  // A game the window's closing cut short is kept as far as it went.
  if (calls_.InGame() && keep_) keep_(calls_.FileSoFar());
}

void WindowLoop::KeepFinishedGame() {
  if (auto file = calls_.TakeFinishedGame(); file && keep_) keep_(*file);
}

bool WindowLoop::NetworkReady() {
  if (!network_) return true;
  network_->Serve(g_);
  for (const std::string& gone : network_->TakeDepartures()) host_.Notice().Post(gone);
  net::NetGame* net_ = Net();
  if (!net_) return true;
  if (net_->GetPhase() == net::Phase::Ended && !netEndTold_) {
    netEndTold_ = true;
    if (!net_->Notice().empty()) host_.ReportError(net_->Notice());
  }
  const int waiting = net_->WaitingFor();
  if (waiting < 0) {
    shownWait_ = -1;
    return true;
  }
  if (waiting != shownWait_) {
    shownWait_ = waiting;
    // Over the last picture, which the next frame draws afresh: a dark band, then the words.
    const std::string kWaiting = TrText("Ожидание игрока ");
    for (int y = 222; y < 254; ++y) {
      for (int x = 180; x < 460; ++x) g_.BackBuffer.Set(x, y, 0);
    }
    g_.Canvas.Bold = true;
    g_.Canvas.TextOut(240, 230, kWaiting + std::to_string(waiting + 1) + "\x85");
    g_.Canvas.Bold = false;
    Present();
  }
  return false;
}

int WindowLoop::WaitMs(uint64_t nowMs) const {
  int64_t wait = session_.WaitMs(nowMs);
  // A network game is listened to often, whatever else is due.
  const net::NetGame* net_ = Net();
  if (net_ && net_->GetPhase() != net::Phase::Off && net_->GetPhase() != net::Phase::Ended)
    wait = wait < 0 ? 5 : std::min<int64_t>(wait, 5);
  if (!session_.Focused(nowMs)) {
    // Without the focus nothing runs but the messages on screen, which still time out.
    const int64_t notice = session_.FramesRun() > 0 ? host_.Notice().RepaintInMs(nowMs) : -1;
    if (notice >= 0 && (wait < 0 || notice < wait)) wait = notice;
    return wait < 0 ? -1 : static_cast<int>(std::max<int64_t>(wait, 1));
  }
  return static_cast<int>(wait);
}

void WindowLoop::RunFrame(uint64_t nowMs) {
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  FillKeyboardState(keys, count, g_.Keyboard);
  session_.Frame(nowMs);
  // A watcher behind runs the frames it missed at once, drawing none but the last.
  if (net::NetGame* net = Net(); net && net->FramesBehind() > net::kWatchCatchUpAbove) {
    const bool draw = g_.DrawPictures;
    g_.DrawPictures = false;
    while (net->GetPhase() == net::Phase::Playing &&
           net->FramesBehind() > net::kWatchFollowFrames + 1) {
      session_.Frame(nowMs);
      net->Pump(g_);
    }
    g_.DrawPictures = draw;
    session_.Frame(nowMs);
  }
  Present();
  startup_.FramePresented();
}

void WindowLoop::Present() {
  // Between frames the back buffer holds the last picture, so it can always be shown again.
  // Messages without a box go over a copy of it, after the frame: the game never sees them.
  presenter_.Show(host_.Notice().Over(g_.BackBuffer, SDL_GetTicks64(), text_));
}

BufferPoint WindowLoop::ToPicture(int windowX, int windowY) const {
  int winW = 0, winH = 0, outW = 0, outH = 0;
  SDL_GetWindowSize(window_, &winW, &winH);
  presenter_.OutputSize(outW, outH);
  return WindowToBuffer(windowX, windowY, winW, winH, outW, outH, g_.BackBuffer.Width(),
                        g_.BackBuffer.Height());
}

void WindowLoop::PointerTo(BufferPoint p) {
  mouse_ = p;
  session_.PointerMoved(p.x, p.y);
}

void WindowLoop::Handle(const SDL_Event& ev, uint64_t nowMs) {
  if (pads_.Handle(ev, nowMs)) return;
  switch (ev.type) {
    case SDL_QUIT:
      host_.CloseMainWindow();
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
          session_.Shown(nowMs);
          startup_.Shown();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          session_.FocusGained();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          session_.FocusLost();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Frozen while inactive, but the last picture is shown again when uncovered.
          presenter_.Invalidate();
          Present();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      // Escape while the network game waits for another machine leaves it.
      if (Net() && Net()->WaitingFor() >= 0 && ev.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
        Net()->End(g_, net::EndReason::Left);
        break;
      }
      // Presses and repeats; the hotkeys act on each, the typed fields on presses.
      session_.KeyDown(VirtualKeyFromScancode(ev.key.keysym.scancode), ev.key.repeat != 0);
      break;
    case SDL_MOUSEMOTION:
      PointerTo(ToPicture(ev.motion.x, ev.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      MouseButton button;
      if (ev.button.button == SDL_BUTTON_LEFT) {
        button = MouseButton::Left;
      } else if (ev.button.button == SDL_BUTTON_RIGHT) {
        button = MouseButton::Right;
      } else if (ev.button.button == SDL_BUTTON_MIDDLE) {
        button = MouseButton::Middle;
      } else {
        break;  // side buttons are not buttons of the drawing area
      }
      // The pointer is where the button went, even if no motion was reported before it.
      const BufferPoint p = ToPicture(ev.button.x, ev.button.y);
      if (p.x != mouse_.x || p.y != mouse_.y) PointerTo(p);
      if (ev.type == SDL_MOUSEBUTTONDOWN) {
        session_.ButtonDown(button);
      } else {
        session_.ButtonUp(button, nowMs);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace vt
