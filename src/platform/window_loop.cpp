#include "platform/window_loop.h"

#include <algorithm>

#include "app/events.h"
#include "app/shell.h"
#include "engine/keyboard.h"
#include "platform/present_rect.h"

namespace vt {

void WindowLoop::Run() {
  if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_SHOWN | SDL_WINDOW_HIDDEN)) == SDL_WINDOW_SHOWN) {
    focus_.Shown(SDL_GetTicks64());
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
      continue;
    }
    // A message on screen goes away in time even while no frame runs.
    if (presented_ && host_.Notice().RepaintInMs(now) == 0) Present();
    if (!focus_.Focused(now)) continue;
    if (!activated_) {
      activated_ = true;
      RunEvent(g_, [&] { FormActivate(g_); });
      continue;
    }
    if (pacer_.Due(now)) RunFrame(now);
  }
}

int WindowLoop::WaitMs(uint64_t nowMs) const {
  if (!focus_.Focused(nowMs)) {
    int64_t untilAssumed = focus_.WaitMs(nowMs);
    const int64_t notice = presented_ ? host_.Notice().RepaintInMs(nowMs) : -1;
    if (notice >= 0 && (untilAssumed < 0 || notice < untilAssumed)) untilAssumed = notice;
    return untilAssumed < 0 ? -1 : static_cast<int>(std::max<int64_t>(untilAssumed, 1));
  }
  if (!activated_) return 0;
  return static_cast<int>(pacer_.WaitMs(nowMs));
}

void WindowLoop::RunFrame(uint64_t nowMs) {
  pacer_.Fired(nowMs);
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  FillKeyboardState(keys, count, g_.Keyboard);
  keyTaps_.AddTo(g_.Keyboard);  // a key tapped since the last frame still counts as down
  RunEvent(g_, [&] { DXTimerTimer(g_, nowMs); });
  Present();
  presented_ = true;
  startup_.FramePresented();
  if (taps_.FrameRan()) RunEvent(g_, [&] { DXDrawMouseUp(g_, heldBackRelease_); });
}

void WindowLoop::Present() {
  // Between frames the back buffer holds the last picture, so it can always be shown again.
  // Messages without a box go over a copy of it, after the frame: the game never sees them.
  presenter_.Show(host_.Notice().Over(g_.BackBuffer, SDL_GetTicks64(), text_));
}

void WindowLoop::MouseTo(int windowX, int windowY) {
  int winW = 0, winH = 0, outW = 0, outH = 0;
  SDL_GetWindowSize(window_, &winW, &winH);
  presenter_.OutputSize(outW, outH);
  BufferPoint p = WindowToBuffer(windowX, windowY, winW, winH, outW, outH, g_.BackBuffer.Width(),
                                 g_.BackBuffer.Height());
  mouseX_ = p.x;
  mouseY_ = p.y;
  RunEvent(g_, [&] { DXDrawMouseMove(g_, p.x, p.y); });
}

void WindowLoop::Handle(const SDL_Event& ev, uint64_t nowMs) {
  switch (ev.type) {
    case SDL_QUIT:
      host_.CloseMainWindow();
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
          focus_.Shown(nowMs);
          startup_.Shown();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focus_.Gained();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // No key counts as down while another window has the keyboard.
          focus_.Lost();
          g_.Keyboard.Clear();
          keyTaps_.Clear();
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
    case SDL_KEYDOWN: {
      // Presses and repeats alike; the hotkeys act on each.
      int key = VirtualKeyFromScancode(ev.key.keysym.scancode);
      keyTaps_.Pressed(key);
      if (key != 0) RunEvent(g_, [&] { FormKeyDown(g_, key); });
      break;
    }
    case SDL_MOUSEMOTION:
      MouseTo(ev.motion.x, ev.motion.y);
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
      int winW = 0, winH = 0, outW = 0, outH = 0;
      SDL_GetWindowSize(window_, &winW, &winH);
      presenter_.OutputSize(outW, outH);
      BufferPoint p = WindowToBuffer(ev.button.x, ev.button.y, winW, winH, outW, outH,
                                     g_.BackBuffer.Width(), g_.BackBuffer.Height());
      if (p.x != mouseX_ || p.y != mouseY_) MouseTo(ev.button.x, ev.button.y);
      if (ev.type == SDL_MOUSEBUTTONDOWN) {
        if (taps_.Pressed()) RunEvent(g_, [&] { DXDrawMouseUp(g_, heldBackRelease_); });
        RunEvent(g_, [&] { DXDrawMouseDown(g_, button); });
      } else if (!focus_.Focused(nowMs) || taps_.Released()) {
        // No frame runs without the focus, so nothing is held back then.
        RunEvent(g_, [&] { DXDrawMouseUp(g_, button); });
      } else {
        heldBackRelease_ = button;  // a tap within one frame: released after the next frame
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace vt
