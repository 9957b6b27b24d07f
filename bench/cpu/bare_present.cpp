// The floor for presentation: a bare SDL2 program that shows a fixed 640 x 480 picture in a
// full-screen window every 30 ms, through the window surface as the game does, and nothing
// else. cpu_ratio.sh runs it beside the game and compares what each costs.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

int main(int, char*[]) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return 1;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  SDL_Rect bounds{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480};
  SDL_GetDisplayBounds(0, &bounds);
  SDL_Window* window = SDL_CreateWindow("bare", bounds.x, bounds.y, bounds.w, bounds.h,
                                        SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
  if (!window) return 1;
  constexpr int kW = 640, kH = 480;
  std::vector<uint32_t> picture(kW * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) picture[y * kW + x] = (x * 255 / kW) << 16 | (y * 255 / kH) << 8;
  }
  std::vector<uint32_t> wide;
  for (;;) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      if (ev.type == SDL_QUIT) {
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 0;
      }
    }
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target && target->format->BytesPerPixel == 4) {
      const int k = std::max(1, std::min(target->w / kW, target->h / kH));
      const int ox = (target->w - kW * k) / 2, oy = (target->h - kH * k) / 2;
      SDL_LockSurface(target);
      // Rows widened once; every frame only copies them, the least a presentation can do.
      if (wide.size() != static_cast<size_t>(kW * k * kH)) {
        wide.resize(static_cast<size_t>(kW * k * kH));
        for (int y = 0; y < kH; ++y) {
          for (int x = 0; x < kW * k; ++x) wide[y * kW * k + x] = picture[y * kW + x / k];
        }
      }
      for (int y = 0; y < kH * k && oy + y < target->h; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                (oy + y) * target->pitch) +
                    ox;
        std::memcpy(out, &wide[(y / k) * kW * k], sizeof(uint32_t) * kW * k);
      }
      SDL_UnlockSurface(target);
      SDL_Rect dst{ox, oy, kW * k, kH * k};
      SDL_UpdateWindowSurfaceRects(window, &dst, 1);
    }
    SDL_Delay(30);
  }
}
