#pragma once
// Where the outside world reaches the game, right below the frame session: the session (for
// the window and the headless runner alike) makes every handler call through here, start-up
// too. With a recorder listening each call is written down before it is made, and the marks
// of a game (its start, each level end, its return to the menu) are added as the game passes
// them. Playback makes the recorded calls through here, past the session, whose decisions
// (focus, pacing, held-back taps) they already carry.
#include <cstdint>
#include <optional>
#include <vector>

#include "app/shell.h"
#include "replay/recorder.h"
#include "state/game.h"

namespace vt::replay {

// A call as it was made, to be made again: the runner's sync test goes back a few frames and
// makes the calls since then once more.
struct MadeCall {
  Call call = Call::Frame;  // Frame, KeyPressed, PointerMoved, ButtonPressed, ButtonReleased,
                            // FocusGained, FocusLost; Activate and StartUp are only seen
  int32_t a = 0, b = 0;     // the key; the pointer's x and y; the button
  uint64_t nowMs = 0;       // Frame
  KeyboardState input;      // Frame: the input the tick ran on
};

// Sees every call: Making before it is made, Made after.
class CallWatcher {
 public:
  virtual ~CallWatcher() = default;
  virtual void Making(const MadeCall&) {}
  virtual void Made(const MadeCall&) {}
};

class GameCalls {
 public:
  explicit GameCalls(Game& g, Recorder* recorder = nullptr);
  // Every call from now on is written to `recorder` (before start-up).
  void RecordInto(Recorder* recorder) { recorder_ = recorder; }

  // StartUp throws as vt::StartUp does; the others report errors through the host and go on.
  void StartUp();
  void Activate();
  // The frame runs on the input already set in g.Keyboard; the canvas keeps its texts only.
  void FrameTick(uint64_t nowMs);
  void KeyPressed(int key);
  void PointerMoved(int x, int y);
  void ButtonPressed(MouseButton button);
  void ButtonReleased(MouseButton button);
  // The window gained or lost the input focus; without it no key reads down.
  void FocusChanged(bool focused);

  // Every call from now on is shown to `watcher` (null: to nobody).
  void WatchWith(CallWatcher* watcher) { watcher_ = watcher; }
  // Makes a call again as it was made: neither recorded nor watched.
  void Again(const MadeCall& c);

  Game& game() { return g_; }
  // A game has been played and is back at the main menu: its replay file, taken once.
  std::optional<std::vector<uint8_t>> TakeFinishedGame();
  // Between a game's first play frame and its return to the menu (of a game kept).
  bool InGame() const { return played_ && !forgone_; }
  // The game under way is not to be kept: its frames do not all pass through here (a network
  // game runs some of them again on better input), so its replay would not play back.
  void ForgoGame() { forgone_ = true; }
  // The replay of everything so far, ending with the state as it is now.
  std::vector<uint8_t> FileSoFar() const;

 private:
  void Observe();
  MadeCall Watched(Call call, int32_t a = 0, int32_t b = 0);
  void Made(const MadeCall& c) {
    if (watcher_) watcher_->Made(c);
  }
  // Makes the call itself, for the first time or again.
  void Make(const MadeCall& c);

  Game& g_;
  Recorder* recorder_;
  CallWatcher* watcher_ = nullptr;
  Screen lastScreen_;
  bool started_ = false;  // a game's setup screen has been entered
  bool played_ = false;
  bool forgone_ = false;
  std::optional<std::vector<uint8_t>> finished_;
};

}  // namespace vt::replay
