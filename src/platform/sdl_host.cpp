#include "platform/sdl_host.h"

#include <chrono>
#include <cstdio>

namespace vt {

uint64_t SdlHost::ClockMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

void SdlHost::ToggleFullScreen() {
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
    if (SDL_SetWindowFullscreen(window_, 0) != 0) {
      std::fprintf(stderr, "Вертушан: no window mode: %s\n", SDL_GetError());
      return;
    }
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, 640, 480);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  } else {
    SDL_SetWindowBordered(window_, SDL_FALSE);
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      // Stay in the window rather than leave the player with nothing.
      SDL_SetWindowBordered(window_, SDL_TRUE);
      std::fprintf(stderr, "Вертушан: no full screen: %s\n", SDL_GetError());
    }
  }
}

void SdlHost::ReportError(const std::string& message) {
  SDL_Window* parent = (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) ? window_ : nullptr;
  ShowError(parent, message);
}

void ShowError(SDL_Window* window, const std::string& message) {
  std::fprintf(stderr, "Вертушан: %s\n", message.c_str());
  std::fflush(stderr);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kWindowTitle, message.c_str(), window) != 0) {
    std::fprintf(stderr, "Вертушан: (no message box: %s)\n", SDL_GetError());
  }
}

}  // namespace vt
