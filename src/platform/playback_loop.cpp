/*
 * Runs a replay in the window through its own event loop. Each pass of Run() drains the SDL
 * events, then waits, runs a batch of unseen frames up to the replay's game, or plays one frame
 * and shows it. PlayFrame() advances the playback to its next frame, and Present() hands the back
 * buffer, with any notice drawn over it, to the presenter. Keys only set flags that the rest of
 * the pass acts on, and outcome_ carries the reason for a stop back to the caller.
 */
#include "platform/playback_loop.h"

#include <algorithm>

#include "app/shell.h"
#include "engine/key_codes.h"
#include "engine/keyboard.h"
#include "engine/text_catalogue.h"
#include "session/frame_pacing.h"

namespace vt {

namespace {

// Calls run per pass while catching up to the replay's game, between looks at the events.
constexpr int kCatchUpSteps = 2000;

}  // namespace

// Run() repaints for window events and notices only once presented_ is set, so nothing of the
// catch-up is seen.
void PlaybackLoop::Present() {
  presenter_.Show(host_.Notice().Over(calls_.game().BackBuffer, SDL_GetTicks64(), text_));
  presented_ = true;
}

void PlaybackLoop::ShowTitle() {
  std::string title = std::string(Tr(kWindowTitle)) + Tr(" — повтор");
  // Pause hides the speed mark but leaves fast_ alone: a replay paused at ×4 goes on at ×4.
  if (paused_) {
    title += Tr(" (пауза)");
  } else if (fast_) {
    title += " (×4)";
  }
  SDL_SetWindowTitle(window_, title.c_str());
}

// Steps of other kinds are run through without returning. At the end of the playback outcome_
// keeps its initial Ended; the two failures set it before they return false.
bool PlaybackLoop::PlayFrame() {
  while (!playback_.Done()) {
    replay::Playback::Step step;
    try {
      step = playback_.Next();
    } catch (const std::exception& e) {  // start-up failed
      host_.ReportError(e.what());
      outcome_ = Outcome::Failed;
      return false;
    }
    if (!step.inStep) {
      host_.ReportError(
          !step.message.empty()
              ? step.message
              : Tr("Повтор разошёлся с записью: игра пошла не так, как тогда. Показ остановлен."));
      outcome_ = Outcome::OutOfStep;
      return false;
    }
    if (step.kind == replay::Playback::Step::Kind::Frame) return true;
  }
  return false;
}

PlaybackLoop::Outcome PlaybackLoop::Run() {
  FocusTracker focus;
  // The window may have sent its SHOWN event before this loop began, so the tracker is told here.
  if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_SHOWN | SDL_WINDOW_HIDDEN)) == SDL_WINDOW_SHOWN)
    focus.Shown(SDL_GetTicks64());
  ShowTitle();
  double nextDue = 0;
  bool stop = false;
  while (!stop && !host_.CloseRequested()) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      const uint64_t now = SDL_GetTicks64();
      if (ev.type == SDL_QUIT) {
        host_.CloseMainWindow();
      } else if (ev.type == SDL_WINDOWEVENT) {
        if (ev.window.event == SDL_WINDOWEVENT_SHOWN) focus.Shown(now);
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focus.Gained();
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focus.Lost();
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
            ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          presenter_.Invalidate();
          if (presented_) Present();
        }
      } else if (ev.type == SDL_KEYDOWN && ev.key.repeat == 0) {
        switch (VirtualKeyFromScancode(ev.key.keysym.scancode)) {
          case vk::Space:
            paused_ = !paused_;
            ShowTitle();
            break;
          case vk::Right:
            fast_ = !fast_;
            ShowTitle();
            break;
          case vk::Escape:
            stop = true;
            break;
          case vk::F10:  // a screenshot of what is shown
            try {
              TakeScreenshot(calls_.game());
            } catch (const std::exception& e) {
              host_.ReportError(e.what());
            }
            break;
          case vk::F11:
            host_.ToggleFullScreen();
            break;
          case vk::F12:
            host_.CloseMainWindow();
            break;
          default:
            break;
        }
      }
    }
    if (stop || host_.CloseRequested()) break;
    const uint64_t now = SDL_GetTicks64();
    // Comes before the pause check, so a notice appears and expires during a pause too; the 50 ms
    // limit on the wait below keeps that prompt.
    if (presented_ && host_.Notice().RepaintInMs(now) == 0) Present();
    if (!focus.Focused(now) || paused_) {
      SDL_WaitEventTimeout(nullptr, 50);
      continue;
    }
    if (!playback_.InLastGame()) {
      // The menus before the game: as fast as it goes, unheard.
      audio_.hushed = true;
      for (int i = 0; i < kCatchUpSteps && !playback_.InLastGame() && !stop; ++i)
        stop = !PlayFrame();
      audio_.hushed = false;
      // Makes the first shown frame due at once, whatever time the catch-up took.
      nextDue = static_cast<double>(SDL_GetTicks64());
      continue;
    }
    const double interval = static_cast<double>(FramePacer::kFrameIntervalMs) / (fast_ ? 4 : 1);
    if (static_cast<double>(now) < nextDue) {
      // The cast drops the fraction, so one is added: 7.5 ms left waits 8, and 0.5 waits 1 instead
      // of spinning on 0. An event ends the wait early and, with the null pointer, stays queued
      // for the poll above.
      SDL_WaitEventTimeout(nullptr, static_cast<int>(nextDue - static_cast<double>(now)) + 1);
      continue;
    }
    // Late by more than a frame (a busy machine): go on from now rather than race to catch up.
    nextDue = std::max(nextDue + interval, static_cast<double>(now));
    if (!PlayFrame()) break;
    Present();
  }
  SDL_SetWindowTitle(window_, Tr(kWindowTitle));
  // A closed window takes precedence over whatever outcome_ holds.
  if (host_.CloseRequested()) return Outcome::Quit;
  return outcome_;
}

}  // namespace vt
