// Program start: the window, the game, and the message loop.
#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/command_line.h"
#include "app/language.h"
#include "app/shell.h"
#include "audio/audio.h"
#include "data/data_dir.h"
#include "data/places.h"
#include "data/settings.h"
#include "engine/canvas.h"
#include "engine/cp1251.h"
#include "engine/files.h"
#include "engine/text_catalogue.h"
#include "net/net_game.h"
#include "net/screen_service.h"
#include "platform/local_time.h"
#include "platform/mixer_audio.h"
#include "platform/playback_loop.h"
#include "platform/presenter.h"
#include "platform/screen_notice.h"
#include "platform/sdl_host.h"
#include "platform/sdl_pads.h"
#include "platform/window_loop.h"
#include "replay/format.h"
#include "replay/game_calls.h"
#include "replay/keeper.h"
#include "replay/playback.h"
#include "replay/recorder.h"
#include "replay/replay_host.h"
#include "state/game.h"

using vt::Tr;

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

const char* Environment(const char* name) {
  return std::getenv(name);
}

// The installed game's catalogues: share/locale beside the program's bin/.
std::string ProgramLocaleFolder() {
  std::string folder;
  if (char* base = SDL_GetBasePath()) {
    folder = (std::filesystem::path(base) / ".." / "share" / "locale").string();
    SDL_free(base);
  }
  return folder;
}

// The game opens its files by names relative to the working directory: an installed game,
// started from anywhere, moves into its installed data directory first. True when it did.
bool EnterDataDirectory() {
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
  if (dir == here) return false;
  fs::current_path(dir, ec);
  if (ec) {
    std::fprintf(stderr, Tr("Вертушан: не удалось перейти в папку с данными %s: %s\n"),
                 dir.string().c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

// Where the player's files go when the data folder is not his (see data/places.h). What the
// player must hear of goes into `problems`.
void ChoosePlayerFolder(bool installed, std::vector<std::string>& problems) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (vt::DataFolderIsWritable(fs::current_path(ec), installed)) return;
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* pw = getpwuid(getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  const fs::path folder = vt::PlayerFolderFor(std::getenv("XDG_DATA_HOME"), home);
  const char* const kLost = Tr(" Ключи, параметры, снимки экрана и уровни не сохранятся.");
  if (folder.empty()) {
    problems.push_back(std::string(Tr("Не найдена домашняя папка игрока.")) + kLost);
    return;
  }
  const vt::Outcome<> made = vt::MakePlayerFolder(folder);
  if (!made) {
    problems.push_back(Tr("Не удалось создать папку ") + folder.string() + ": " +
                       made.Failure().message + "." + kLost);
  }
  // Set even when it could not be made: nothing may go into the shipped folder, and each
  // write then says why it failed.
  vt::SetPlayerFolder(folder.string());
}

// The replay named on the command line, read and checked; a message for the player when it
// cannot be shown.
vt::Outcome<vt::replay::Replay> LoadReplay(const std::string& path) {
  // No larger replay is ever written: refused unread.
  const vt::Outcome<std::vector<uint8_t>> bytes = vt::ReadWholeFile(
      path, vt::replay::kMaxReplayBytes, Tr("Не удалось прочитать файл повтора ") + path);
  if (!bytes) return bytes.Failure();
  vt::Outcome<vt::replay::Replay> replay =
      vt::replay::ReadReplay(*bytes, vt::KeyboardState::kCodeCount);
  if (!replay) {
    return vt::Fail(replay.Failure().message + " (" + path + ")",
                    path + ": " + replay.Failure().reason);
  }
  if (const vt::Outcome<> playable = vt::replay::CheckPlayable(*replay); !playable) {
    return playable.Failure();
  }
  return replay;
}

// Shows the replay; false when the window was closed meanwhile.
bool ShowReplay(SDL_Window* window, vt::SdlHost& host, vt::AudioDevice& audio,
                vt::TextRenderer* text, const vt::replay::Replay& replay) {
  vt::HushableAudio hushable(audio);
  vt::replay::ReplayHost replayHost(host);
  auto game = std::make_unique<vt::Game>(replayHost, hushable);
  game->Canvas.SetRenderer(text);
  vt::replay::GameCalls calls(*game);
  vt::replay::Playback playback(replay, replayHost, calls);
  SDL_ShowWindow(window);
  vt::PlaybackLoop loop(window, host, playback, calls, hushable, text);
  return loop.Run() != vt::PlaybackLoop::Outcome::Quit;
}

int RunProgram(const vt::CommandLine& commandLine) {
  bool installed = false;
  // A data folder that cannot be entered stops the game, but only once the window can say so
  // in Russian, as the other start-up errors do (it used to reach the terminal alone).
  std::string noDataFolder;
  if (!commandLine.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::current_path(commandLine.dataDir, ec);
    if (ec) {
      noDataFolder = Tr("Не удалось перейти в папку с файлами игры «") + commandLine.dataDir +
                     "»: " + vt::SystemErrorText(ec.value()) + Tr(". Игра не может быть запущена.");
    }
  } else {
    installed = EnterDataDirectory();
  }
  std::vector<std::string> problems;
  vt::PlayerSettings settings;
  if (noDataFolder.empty()) {
    ChoosePlayerFolder(installed, problems);
    std::string note, problem;
    settings = vt::LoadSettings(&note, &problem);
    if (!note.empty()) std::fprintf(stderr, Tr("Вертушан: %s\n"), note.c_str());
    if (!problem.empty()) problems.push_back(problem);
  }
  // Now that the data folder is known, its catalogues; the player's choice comes in.
  vt::FindCatalogues(ProgramLocaleFolder());
  const std::string noLanguage = vt::StartLanguage(
      vt::RunLanguage(commandLine.lang, settings.Language, vt::DesktopLanguage(Environment)));
  if (!noLanguage.empty()) problems.push_back(noLanguage);

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, Tr("Вертушан: SDL_Init: %s\n"), SDL_GetError());
    return 1;
  }
  SdlSession sdl;
  vt::SdlPads::Init();  // without pads the game is played on the keyboard
  // Opens the sound device on a thread of its own while the window opens and the game starts
  // up; silent, and says so once, where there is none.
  vt::MixerAudio audio;
  // On X11 the window surface goes to the server directly (shared memory); SDL's default
  // there puts an OpenGL texture behind it, which costs a software GL stack where there is
  // no graphics card (see presenter.h). Other drivers keep SDL's choice.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  sdl.window = vt::CreateMainWindow(commandLine.fullScreen.value_or(settings.FullScreen));
  if (!sdl.window) {
    vt::ShowError(nullptr, std::string(Tr("Не удалось открыть окно: ")) + SDL_GetError());
    return 1;
  }
  SDL_ShowCursor(SDL_DISABLE);  // the game draws its own pointer
  SDL_StopTextInput();          // keys are polled; no input method should take any of them

  vt::SdlHost host(sdl.window);
  // What the player must hear of before anything else: his folder, his settings.
  for (const std::string& p : problems) host.ReportError(p);
  vt::ApplySoundSettings(audio, settings);
  std::unique_ptr<vt::TextRenderer> text = vt::CreateTtfTextRenderer();
  if (!text) {
    vt::ShowError(nullptr, Tr("Не удалось открыть шрифт DejaVu Sans Condensed (") +
                               std::string(VERTUSHAN_FONT_REGULAR) + Tr(" и ") +
                               VERTUSHAN_FONT_BOLD +
                               Tr(", в Debian это пакет fonts-dejavu-extra)."));
    return 1;
  }

  if (!noDataFolder.empty()) {
    if (!vt::ShowError(nullptr, noDataFolder)) {
      host.Notice().Post(noDataFolder);
      ShowNoticeBeforeExit(sdl.window, host.Notice(), text.get());
    }
    return 1;
  }

  // A replay first; after it, or when it cannot be shown, the game at its main menu.
  bool afterReplay = false;
  const std::string& replayPath = commandLine.replay;
  if (!replayPath.empty()) {
    const vt::Outcome<vt::replay::Replay> replay = LoadReplay(replayPath);
    if (!replay) {
      std::fprintf(stderr, "vertushan: %s\n", replay.Failure().reason.c_str());
      host.ReportError(replay.Failure().message);
    } else {
      if (!ShowReplay(sdl.window, host, audio, text.get(), *replay)) return 0;
      afterReplay = true;
    }
  }

  // Every game played is kept in the replays folder; a failure to keep one is told once.
  bool keepFailed = false;
  auto keep = [&](const std::vector<uint8_t>& file) {
    const vt::Outcome<std::string> kept = vt::replay::KeepReplay(file, vt::LocalTimeStamp());
    if (!kept) {
      if (!keepFailed) host.ReportError(Tr("Повтор игры не сохранён. ") + kept.Failure().message);
      keepFailed = true;
    }
  };

  vt::replay::Recorder recorder;
  vt::replay::ReplayHost replayHost(host);
  replayHost.RecordInto(&recorder);
  std::unique_ptr<vt::Game> game;
  std::unique_ptr<vt::replay::GameCalls> calls;
  try {
    game = std::make_unique<vt::Game>(replayHost, audio);
    game->Canvas.SetRenderer(text.get());
    game->Settings = settings;
    if (commandLine.comforts) game->Settings.Comforts = true;
    calls = std::make_unique<vt::replay::GameCalls>(*game, &recorder);
    calls->StartUp();
  } catch (const std::exception& e) {
    if (!vt::ShowError(nullptr, e.what())) {
      host.Notice().Post(e.what());
      ShowNoticeBeforeExit(sdl.window, host.Notice(), text.get());
    }
    return 1;
  }
  if (afterReplay) {
    // Back to the main menu, as a click on the splash takes the player there.
    calls->ButtonPressed(vt::MouseButton::Left);
    calls->ButtonReleased(vt::MouseButton::Left);
  }

  SDL_ShowWindow(sdl.window);
  vt::WindowLoop loop(sdl.window, host, *calls, text.get(), keep);
  loop.UseNetwork(replayHost, vt::net::kDefaultPort);
  if (!commandLine.server.empty()) loop.Network()->UseServer(commandLine.server);
  if (commandLine.hostPort || !commandLine.join.empty() || !commandLine.watch.empty() ||
      commandLine.hostRoom || !commandLine.joinRoom.empty()) {
    const vt::Outcome<> net =
        commandLine.hostRoom            ? loop.Network()->HostRoom(*game)
        : !commandLine.joinRoom.empty() ? loop.Network()->JoinRoom(*game, commandLine.joinRoom)
        : commandLine.hostPort
            ? loop.Network()->Host(
                  *game, static_cast<uint16_t>(*commandLine.hostPort ? *commandLine.hostPort
                                                                     : vt::net::kDefaultPort))
        : !commandLine.watch.empty() ? loop.Network()->Watch(*game, commandLine.watch)
                                     : loop.Network()->Join(*game, commandLine.join);
    if (!net) host.ReportError(net.Failure().message);
  }
  loop.Run();
  if (vt::net::NetGame* net = loop.Network()->Net()) net->End(*game, vt::net::EndReason::Left);
  // A network game the window's closing cut short keeps its replay as far as it went.
  if (auto file = calls->TakeFinishedGame()) keep(*file);
  calls.reset();
  game.reset();  // before the fonts, the sound device and SDL go away
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "";
  vt::CommandLine commandLine;
  // The usage and its errors speak the desktop's language, or the one asked for.
  vt::FindCatalogues(ProgramLocaleFolder());
  vt::StartLanguage(vt::DesktopLanguage(Environment));
  const std::string error = vt::ParseCommandLine(
      std::vector<std::string>(argv + std::min(argc, 1), argv + argc), commandLine);
  if (!commandLine.lang.empty()) vt::StartLanguage(vt::RunLanguage(commandLine.lang, "", {}));
  if (!error.empty()) {
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(),
                 vt::UsageText(program).c_str());
    return vt::kBadCommandLineStatus;
  }
  if (commandLine.help) {
    std::fputs(vt::UsageText(program).c_str(), stdout);
    return 0;
  }
  if (commandLine.version) {
    std::fputs(vt::VersionText().c_str(), stdout);
    return 0;
  }
  if (!commandLine.replay.empty()) {
    // Named from where the game was started, before it moves into its data.
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(commandLine.replay, ec);
    if (!ec) commandLine.replay = p.string();
  }
  return RunProgram(commandLine);
}
