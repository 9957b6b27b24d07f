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
    recorder_->StartedUp(DataFilesHash(),
                         std::vector<int32_t>(g_.KeyBindings.begin(), g_.KeyBindings.end()));
    // The comforts change what some clicks do: a replay plays with those it was recorded with.
    if (g_.Settings.Comforts) recorder_->ComfortsOn();
  }
  lastScreen_ = g_.ScreenState;
}

void GameCalls::Activate() {
  if (recorder_) recorder_->Activate();
  RunEvent(g_, [&] { vt::Activate(g_); });
  Observe();
}

void GameCalls::FrameTick(uint64_t nowMs) {
  if (recorder_) recorder_->Frame(nowMs, g_.Keyboard);
  g_.Canvas.ClearLog();  // the texts of this frame only
  RunEvent(g_, [&] { vt::FrameTick(g_, nowMs); });
  Observe();
}

void GameCalls::KeyPressed(int key) {
  // Codes no recorder can write are no hotkey either.
  if (recorder_ && key >= 0 && static_cast<uint32_t>(key) <= kMaxKeyCode)
    recorder_->KeyPressed(key);
  RunEvent(g_, [&] { vt::KeyPressed(g_, key); });
  Observe();
}

void GameCalls::PointerMoved(int x, int y) {
  if (recorder_) recorder_->PointerMoved(x, y);
  RunEvent(g_, [&] { vt::PointerMoved(g_, x, y); });
}

void GameCalls::ButtonPressed(MouseButton button) {
  if (recorder_) recorder_->ButtonPressed(static_cast<int>(button));
  RunEvent(g_, [&] { vt::ButtonPressed(g_, button); });
  Observe();
}

void GameCalls::ButtonReleased(MouseButton button) {
  if (recorder_) recorder_->ButtonReleased(static_cast<int>(button));
  RunEvent(g_, [&] { vt::ButtonReleased(g_, button); });
  Observe();
}

void GameCalls::FocusChanged(bool focused) {
  if (recorder_) recorder_->Focus(focused);
  if (!focused) {
    g_.Keyboard.Clear();
    g_.KeysPressed.Clear();
  }
}

void GameCalls::Observe() {
  const Screen now = g_.ScreenState;
  if (now == lastScreen_) return;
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
    if (played_) finished_ = recorder_->File(GameVersion(), PlayStateHash(g_));
    started_ = played_ = false;
  }
}

std::optional<std::vector<uint8_t>> GameCalls::TakeFinishedGame() {
  std::optional<std::vector<uint8_t>> out = std::move(finished_);
  finished_.reset();
  return out;
}

std::vector<uint8_t> GameCalls::FileSoFar() const {
  if (!recorder_) return {};
  return recorder_->File(GameVersion(), PlayStateHash(g_));
}

}  // namespace vt::replay
