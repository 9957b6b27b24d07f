/*
 * Takes outside calls in a fixed order: the watcher sees the call, the recorder writes it, the
 * game runs it, Observe looks for a change of screen, and the watcher hears that it is done.
 * Start-up goes past the watcher, and pointer moves and focus changes skip Observe. The screens
 * passed tell when a game has begun, been played and come back to the menu; its file then waits in
 * finished_ until it is taken.
 */
#include "replay/game_calls.h"

#include "app/events.h"
#include "replay/data_files.h"
#include "state/play_state.h"

namespace vt::replay {

GameCalls::GameCalls(Game& g, Recorder* recorder)
    : g_(g), recorder_(recorder), lastScreen_(g.ScreenState) {}

void GameCalls::StartUp() {
  if (recorder_) recorder_->StartUp();
  vt::StartUp(g_);
  if (recorder_) {
    // Comes after the start-up because the key bindings are read from the game as the start-up
    // left them.
    recorder_->StartedUp(DataFilesHash(),
                         std::vector<int32_t>(g_.KeyBindings.begin(), g_.KeyBindings.end()));
    // The comforts change what some clicks do: a replay plays with those it was recorded with.
    if (g_.Settings.Comforts) recorder_->ComfortsOn();
  }
  // Begins from the screen the start-up left, so that the first Observe does not take it for a
  // change.
  lastScreen_ = g_.ScreenState;
}

void GameCalls::Activate() {
  const MadeCall c = Watched(Call::Activate);
  if (recorder_) recorder_->Activate();
  RunEvent(g_, [&] { vt::Activate(g_); });
  Observe();
  Made(c);
}

void GameCalls::FrameTick(uint64_t nowMs) {
  MadeCall c = Watched(Call::Frame);
  // Written before the tick, so the keyboard recorded is the one the tick starts from, whatever
  // the game does to it meanwhile.
  if (recorder_) recorder_->Frame(nowMs, g_.Keyboard);
  c.nowMs = nowMs;
  Make(c);
  Observe();
  Made(c);
}

void GameCalls::KeyPressed(int key) {
  const MadeCall c = Watched(Call::KeyPressed, key);
  // Codes no recorder can write are no hotkey either.
  if (recorder_ && key >= 0 && static_cast<uint32_t>(key) <= kMaxKeyCode)
    recorder_->KeyPressed(key);
  Make(c);
  Observe();
  Made(c);
}

void GameCalls::PointerMoved(int x, int y) {
  const MadeCall c = Watched(Call::PointerMoved, x, y);
  if (recorder_) recorder_->PointerMoved(x, y);
  Make(c);
  Made(c);
}

void GameCalls::ButtonPressed(MouseButton button) {
  const MadeCall c = Watched(Call::ButtonPressed, static_cast<int32_t>(button));
  if (recorder_) recorder_->ButtonPressed(static_cast<int>(button));
  Make(c);
  Observe();
  Made(c);
}

void GameCalls::ButtonReleased(MouseButton button) {
  const MadeCall c = Watched(Call::ButtonReleased, static_cast<int32_t>(button));
  if (recorder_) recorder_->ButtonReleased(static_cast<int>(button));
  Make(c);
  Observe();
  Made(c);
}

void GameCalls::FocusChanged(bool focused) {
  const MadeCall c = Watched(focused ? Call::FocusGained : Call::FocusLost);
  if (recorder_) recorder_->Focus(focused);
  Make(c);
  Made(c);
}

MadeCall GameCalls::Watched(Call call, int32_t a, int32_t b) {
  MadeCall c;
  c.call = call;
  c.a = a;
  c.b = b;
  if (watcher_) {
    // Without a watcher the input stays empty: Make runs on g_.Keyboard, and only Again reads this
    // copy.
    if (call == Call::Frame) c.input = g_.Keyboard;
    watcher_->Making(c);
  }
  return c;
}

void GameCalls::Make(const MadeCall& c) {
  switch (c.call) {
    case Call::Frame:
      g_.Canvas.ClearLog();  // the texts of this frame only
      RunEvent(g_, [&] { vt::FrameTick(g_, c.nowMs); });
      break;
    case Call::KeyPressed:
      RunEvent(g_, [&] { vt::KeyPressed(g_, c.a); });
      break;
    case Call::PointerMoved:
      RunEvent(g_, [&] { vt::PointerMoved(g_, c.a, c.b); });
      break;
    case Call::ButtonPressed:
      RunEvent(g_, [&] { vt::ButtonPressed(g_, static_cast<MouseButton>(c.a)); });
      break;
    case Call::ButtonReleased:
      RunEvent(g_, [&] { vt::ButtonReleased(g_, static_cast<MouseButton>(c.a)); });
      break;
    case Call::FocusLost:
      g_.Keyboard.Clear();
      g_.KeysPressed.Clear();
      break;
    default:
      break;  // the focus gained changes nothing here; start-up and activation run once
  }
}

void GameCalls::Again(const MadeCall& c) {
  // The keyboard may have changed since, and the tick needs the input it had. Observe is left out,
  // so a level end passed again writes no second mark.
  if (c.call == Call::Frame) g_.Keyboard = c.input;
  Make(c);
}

void GameCalls::Observe() {
  const Screen now = g_.ScreenState;
  if (now == lastScreen_) return;
  // Kept up even without a recorder, so one given later sees only the changes from then on.
  lastScreen_ = now;
  if (!recorder_) return;
  if (now == Screen::ssSetup && !started_) {
    // A visit of the setup screen that ends at the menu before any play is no game; the
    // next visit starts again.
    started_ = true;
    recorder_->GameStart();
  } else if (now == Screen::ssPlay && started_) {
    played_ = true;
  } else if (now == Screen::ssLevelResult || now == Screen::ssRoundResult) {
    recorder_->LevelEnd(PlayStateHash(g_));
  } else if (now == Screen::ssMainMenu) {
    // The file is built only for a game that reached play and was not forgone; the flags are
    // cleared either way, ready for the next game.
    if (played_ && !forgone_) finished_ = recorder_->File(GameVersion(), PlayStateHash(g_));
    started_ = played_ = forgone_ = false;
  }
}

std::optional<std::vector<uint8_t>> GameCalls::TakeFinishedGame() {
  std::optional<std::vector<uint8_t>> out = std::move(finished_);
  // A moved-from optional still holds a value, so without the reset a second call would return a
  // file again.
  finished_.reset();
  return out;
}

std::vector<uint8_t> GameCalls::FileSoFar() const {
  if (!recorder_) return {};
  return recorder_->File(GameVersion(), PlayStateHash(g_));
}

}  // namespace vt::replay
