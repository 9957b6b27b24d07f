#include "platform/sdl_host.h"

#include <chrono>
#include <cstdio>

#include "engine/text_catalogue.h"
#include "state/dimensions.h"

namespace vt {

uint64_t SdlHost::ClockMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

namespace {

// Full screen at the desktop's own mode. The window is first made borderless and as large
// as its display, so that it covers the screen even where nothing honours the full-screen
// request (an X server without a window manager).
bool EnterFullScreen(SDL_Window* window) {
  int display = SDL_GetWindowDisplayIndex(window);
  SDL_Rect bounds;
  SDL_SetWindowBordered(window, SDL_FALSE);
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0) {
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
  }
  return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

void EnterWindow(SDL_Window* window) {
  SDL_SetWindowFullscreen(window, 0);
  SDL_SetWindowBordered(window, SDL_TRUE);
  SDL_SetWindowSize(window, kScreenWidth, kScreenHeight);
  SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

}  // namespace

SDL_Window* CreateMainWindow(bool fullScreen) {
  // Hidden until the game has loaded, like a form shown after its create handler.
  if (!fullScreen) {
    return SDL_CreateWindow(Tr(kWindowTitle), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            kScreenWidth, kScreenHeight, SDL_WINDOW_HIDDEN);
  }
  SDL_Rect bounds{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth, kScreenHeight};
  if (SDL_GetDisplayBounds(0, &bounds) != 0) {
    bounds = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth, kScreenHeight};
  }
  return SDL_CreateWindow(
      Tr(kWindowTitle), bounds.x, bounds.y, bounds.w, bounds.h,
      SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
}

void SdlHost::ToggleFullScreen() {
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
    EnterWindow(window_);
  } else if (!EnterFullScreen(window_)) {
    // Stay in a window rather than leave the player with nothing.
    std::fprintf(stderr, Tr("Вертушан: no full screen: %s\n"), SDL_GetError());
    EnterWindow(window_);
  }
}

void SdlHost::ReportError(const std::string& message) {
  SDL_Window* parent =
      window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) ? window_ : nullptr;
  // Without a box the player would see nothing at all: stderr is not on the screen.
  if (!ShowError(parent, message)) notice_.Post(message);
}

bool ShowError(SDL_Window* window, const std::string& message) {
  std::fprintf(stderr, Tr("Вертушан: %s\n"), message.c_str());
  std::fflush(stderr);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Tr(kWindowTitle), message.c_str(), window) !=
      0) {
    std::fprintf(stderr, Tr("Вертушан: (no message box: %s)\n"), SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace vt
