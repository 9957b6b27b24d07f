// Program start: the window, the renderer, the game, and the message loop.
#include <SDL.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/game.h"
#include "app/shell.h"
#include "engine/canvas.h"
#include "platform/sdl_host.h"
#include "platform/window_loop.h"

namespace {

// Owns the SDL objects so that every exit path releases them in order.
struct SdlSession {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  ~SdlSession() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

SDL_Renderer* CreateRenderer(SDL_Window* window) {
  // Presentation waits for the vertical blank where the driver offers it.
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(window, -1, 0);
  return r;
}

int Fail(SDL_Window* window, const std::string& what) {
  vt::ShowError(window, what + ": " + SDL_GetError());
  return 1;
}

int RunProgram() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "Вертушан: SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SdlSession sdl;
  // Hidden while the game loads, like a form that is shown after its create handler.
  sdl.window = SDL_CreateWindow(vt::kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                vt::kScreenWidth, vt::kScreenHeight,
                                SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_HIDDEN);
  if (!sdl.window) return Fail(nullptr, "Не удалось открыть окно");
  SDL_ShowCursor(SDL_DISABLE);  // the game draws its own pointer

  sdl.renderer = CreateRenderer(sdl.window);
  if (!sdl.renderer) return Fail(nullptr, "Не удалось начать вывод изображения");
  sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                  vt::kScreenWidth, vt::kScreenHeight);
  if (!sdl.texture) return Fail(nullptr, "Не удалось создать экранный буфер");

  vt::SdlHost host(sdl.window);
  vt::NullAudio audio;
  std::unique_ptr<vt::TextRenderer> text = vt::CreateTtfTextRenderer();
  if (!text) {
    vt::ShowError(nullptr,
                  "Не удалось открыть шрифт DejaVu Sans (DejaVuSans.ttf и DejaVuSans-Bold.ttf, "
                  "в Debian это пакет fonts-dejavu-core).");
    return 1;
  }
  std::unique_ptr<vt::Game> game;
  try {
    game = std::make_unique<vt::Game>(host, audio);
    game->Canvas.SetRenderer(text.get());
    vt::FormCreate(*game);
  } catch (const std::exception& e) {
    vt::ShowError(nullptr, e.what());
    return 1;
  }

  SDL_ShowWindow(sdl.window);
  vt::WindowLoop loop(sdl.window, sdl.renderer, sdl.texture, host, *game);
  loop.Run();
  game.reset();  // before the fonts and SDL go away
  return 0;
}

}  // namespace

int main(int, char*[]) {
  return RunProgram();
}
