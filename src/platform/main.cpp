// Program start: the window, the game, and the message loop.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/shell.h"
#include "data/data_dir.h"
#include "engine/canvas.h"
#include "platform/mixer_audio.h"
#include "platform/presenter.h"
#include "platform/screen_notice.h"
#include "platform/sdl_host.h"
#include "platform/sdl_pads.h"
#include "platform/window_loop.h"
#include "state/game.h"

namespace {

// Owns SDL and the window so that every exit path releases them in order.
struct SdlSession {
  SDL_Window* window = nullptr;
  ~SdlSession() {
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

// The game cannot start and no message box could say why: the window shows the messages
// on black until they have had their time or the player presses a key.
void ShowNoticeBeforeExit(SDL_Window* window, vt::ScreenNotice& notice, vt::TextRenderer* text) {
  SDL_ShowWindow(window);
  vt::Presenter presenter(window);
  const vt::Surface black(vt::kScreenWidth, vt::kScreenHeight);
  const uint64_t end = SDL_GetTicks64() + vt::ScreenNotice::kShowMs;
  for (uint64_t now = SDL_GetTicks64(); now < end && notice.Pending(); now = SDL_GetTicks64()) {
    presenter.Show(notice.Over(black, now, text));
    SDL_Event ev;
    if (SDL_WaitEventTimeout(&ev, 100) &&
        (ev.type == SDL_QUIT || ev.type == SDL_KEYDOWN || ev.type == SDL_MOUSEBUTTONDOWN)) {
      break;
    }
  }
}

// The game opens its files by names relative to the working directory: an installed game,
// started from anywhere, moves into its installed data directory first.
void EnterDataDirectory() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  std::vector<fs::path> installed;
#ifdef VERTUSHAN_DATA_FROM_PROGRAM
  if (char* base = SDL_GetBasePath()) {  // the program's own folder, links resolved
    installed.push_back(fs::path(base) / VERTUSHAN_DATA_FROM_PROGRAM);
    SDL_free(base);
  }
#endif
#ifdef VERTUSHAN_INSTALLED_DATA_DIR
  installed.push_back(VERTUSHAN_INSTALLED_DATA_DIR);
#endif
  const fs::path dir = vt::FindDataDirectory(here, installed);
  if (dir == here) return;
  fs::current_path(dir, ec);
  if (ec)
    std::fprintf(stderr, "Вертушан: не удалось перейти в папку с данными %s: %s\n",
                 dir.string().c_str(), ec.message().c_str());
}

int RunProgram() {
  EnterDataDirectory();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "Вертушан: SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SdlSession sdl;
  vt::SdlPads::Init();  // without pads the game is played on the keyboard
  // On X11 the window surface goes to the server directly (shared memory); SDL's default
  // there puts an OpenGL texture behind it, which costs a software GL stack where there is
  // no graphics card (see presenter.h). Other drivers keep SDL's choice.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  sdl.window = vt::CreateMainWindow();
  if (!sdl.window) {
    vt::ShowError(nullptr, std::string("Не удалось открыть окно: ") + SDL_GetError());
    return 1;
  }
  SDL_ShowCursor(SDL_DISABLE);  // the game draws its own pointer
  SDL_StopTextInput();          // keys are polled; no input method should take any of them

  vt::SdlHost host(sdl.window);
  vt::MixerAudio audio;  // silent, and says so once, where there is no sound device
  std::unique_ptr<vt::TextRenderer> text = vt::CreateTtfTextRenderer();
  if (!text) {
    vt::ShowError(nullptr, "Не удалось открыть шрифт DejaVu Sans Condensed (" VERTUSHAN_FONT_REGULAR
                           " и " VERTUSHAN_FONT_BOLD ", в Debian это пакет fonts-dejavu-extra).");
    return 1;
  }
  std::unique_ptr<vt::Game> game;
  try {
    game = std::make_unique<vt::Game>(host, audio);
    game->Canvas.SetRenderer(text.get());
    vt::StartUp(*game);
  } catch (const std::exception& e) {
    if (!vt::ShowError(nullptr, e.what())) {
      host.Notice().Post(e.what());
      ShowNoticeBeforeExit(sdl.window, host.Notice(), text.get());
    }
    return 1;
  }

  SDL_ShowWindow(sdl.window);
  vt::WindowLoop loop(sdl.window, host, *game, text.get());
  loop.Run();
  game.reset();  // before the fonts, the sound device and SDL go away
  return 0;
}

}  // namespace

int main(int, char*[]) {
  return RunProgram();
}
