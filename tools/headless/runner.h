#pragma once
// Runs the real game without a window or sound device, driven by a script: frames,
// keys, mouse, focus changes, state dumps and screenshots. Everything the game asks of
// the machine is answered by recording stand-ins, so a fixed seed replays exactly.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "headless/sync_test.h"
#include "net/net_game.h"
#include "net/screen_service.h"
#include "replay/format.h"
#include "replay/game_calls.h"
#include "replay/recorder.h"
#include "replay/replay_host.h"
#include "session/frame_session.h"
#include "state/game.h"
#include "state/host.h"

namespace vt::headless {

class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(const uint64_t& clock) : clock_(clock) {}
  uint64_t ClockMs() override { return clock_; }
  void CloseMainWindow() override { closeRequested = true; }
  void ToggleFullScreen() override { fullScreenToggles++; }
  void ReportError(const std::string& message) override { errors.push_back(message); }

  bool closeRequested = false;
  int fullScreenToggles = 0;
  std::vector<std::string> errors;  // since the last dump

 private:
  const uint64_t& clock_;
};

// Checks the files as a real device would (a missing or foreign file fails the load) and
// records what would be heard.
class HeadlessAudio : public AudioDevice {
 public:
  Outcome<> LoadEffect(int item, const std::string& gameName) override;
  void InitSound() override { initialised = true; }
  // A play is heard, and recorded, only once the sound system is up and for an item whose
  // file loaded.
  void PlayEffect(int item) override;
  Outcome<> OpenMusic(const std::string& gameName) override;
  void PlayMusic() override;
  void SetMusicMuted(bool muted) override { musicMuted = muted; }
  bool MusicMuted() const override { return musicMuted; }

  bool initialised = false;
  bool musicMuted = false;
  std::vector<int> effects;        // since the last dump
  std::vector<std::string> music;  // since the last dump

 private:
  std::array<bool, 256> loaded_{};
};

// One parsed script line.
struct Command {
  enum class Op {
    Frames,
    KeyDown,
    KeyUp,
    KeyTap,
    Mouse,
    ButtonDown,
    ButtonUp,
    ButtonTap,
    Activate,
    Deactivate,
    Dump,
    Screenshot,
    PadAttach,
    PadDetach,
    PadButton,
    PadAxis,
    Net
  };
  int line = 0;
  Op op = Op::Frames;
  // Frame count; key code; mouse x, y; button (0 left, 1 right, 2 middle); pad number 1..8,
  // its button and 1 down / 0 up, or its axis and value.
  int64_t a = 0, b = 0, c = 0;
  std::string file;  // also a pad's name; the network command's word
  std::string path;  // net save-replay: where
  std::string text;  // the network command's word after it (a room's code)
};

// Parses a whole script; on error returns "line N: ..." and leaves `out` incomplete.
std::string ParseScript(const std::string& text, std::vector<Command>& out);

class Runner {
 public:
  // With a seed the clock starts at the seed and every draw is fixed; without one it starts
  // at the real clock. dataDir becomes the working directory from Start() on and the old
  // one is restored when the runner goes.
  Runner(std::optional<uint64_t> seed, std::string dataDir);
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Every call from now on is recorded (before Start).
  void Record();
  // The replay of the run so far, ending with the state as it is now (after Record).
  std::vector<uint8_t> RecordedFile() const { return calls_->FileSoFar(); }

  // Enters the data directory and runs StartUp. Returns an error text or "".
  std::string Start();
  // Instead of Start: enters the data directory and plays `replay` from its start-up as fast
  // as it can, writing a line to `log` at every level end and at the end. Returns an error
  // text or "": a replay this game cannot play, or (with `verify`) the first state that
  // differs from the recorded one, after which nothing more runs. A script may follow.
  std::string PlayReplay(const replay::Replay& replay, bool verify, std::string& log);
  // The last PlayReplay stopped because the game went out of step.
  bool OutOfStep() const { return outOfStep_; }
  // From now on, after every frame, the game goes back `back` frames and makes them again,
  // and the run stops at the first state that differs (headless/sync_test.h).
  void StartSyncTest(int back);
  // "sync test: frame ..." once it found a difference, else "".
  std::string SyncFailure() const;
  int64_t SyncChecks() const { return sync_ ? sync_->Checks() : 0; }
  // Parses the script, starts the game if needed, and runs the commands in order.
  // Returns "" or an error text; a script error names its line.
  std::string RunScript(const std::string& text);

  // The dump text of `dump`; begins a new span for Effects, Music and Errors.
  std::string Dump();

  Game& game() { return *game_; }
  // Frames run their rules only: no picture, no texts (see --no-draw).
  // The player's comforts switch (`--comforts`), before the script starts the game.
  void SetComforts(bool on) { game_->Settings.Comforts = on; }
  void SetDrawing(bool on) {
    game_->DrawPictures = on;
    game_->Canvas.Drawing = on;
  }
  int64_t FramesRun() const { return session_->FramesRun(); }
  uint64_t ClockMs() const { return clock_; }
  bool Focused() const { return session_->Focused(clock_); }
  bool WindowClosed() const { return host_.closeRequested; }

  // A network game (after Start): hosting at `port`, or joining "ADDRESS[:PORT]"; frames
  // then wait for every machine's input.
  Outcome<> HostNet(uint16_t port);
  Outcome<> JoinNet(const std::string& where);
  Outcome<> WatchNet(const std::string& where);
  // A network game through a room on the room server: opened, or joined by its code.
  Outcome<> HostRoom() { return network_->HostRoom(*game_); }
  Outcome<> JoinRoom(const std::string& code) { return network_->JoinRoom(*game_, code); }
  // The room server of this run (--server), and its rooms' machines always meeting through
  // it (--room-relayed: the tests of the relay).
  void UseServer(const std::string& server) { network_->UseServer(server); }
  void RoomsRelayed() {
    net::RoomClient::Settings s;
    s.tryDirect = false;
    network_->RoomSettings(s);
  }
  net::NetGame* Net() { return network_ ? network_->Net() : nullptr; }
  // The port the network screen's «Открыть игру» listens on.
  void SetScreenPort(uint16_t port) {
    network_ = std::make_unique<net::ScreenService>(replayHost_, *session_, port);
  }
  // Where the network screen's «Найти игры» asks (loopback in the tests).
  void DiscoverAt(const std::string& target) { network_->DiscoverAt(target); }
  // Network frames at most one per 30 ms of real time, as the window runs them (figures).
  void PaceNet(bool on) { paced_ = on; }
  // Waits, at most limitMs, until what was sent has arrived and the others have gone.
  void FinishNet(int64_t limitMs);

 private:
  std::string Execute(const Command& c);
  std::string ExecutePad(const Command& c);
  std::string ExecuteNet(const Command& c);
  // Runs frames until `done` says so or the limit is reached: a script error then.
  std::string NetWait(const std::function<bool()>& done, const std::string& what);
  net::LocalInput Wander(const Game& g);
  void RunFrame();
  void SyncKeyboard();
  std::string EnterDataDir();

  uint64_t clock_;
  HeadlessHost host_;
  replay::ReplayHost replayHost_{host_};
  HeadlessAudio audio_;
  std::unique_ptr<TextRenderer> text_;
  std::unique_ptr<Game> game_;
  replay::Recorder recorder_;
  std::unique_ptr<replay::GameCalls> calls_;  // every handler call goes through here
  bool outOfStep_ = false;
  std::string dataDir_;
  std::string oldDir_;
  bool started_ = false;
  std::unique_ptr<FrameSession> session_;     // the window's own rules of frames and focus
  std::unique_ptr<headless::SyncTest> sync_;  // --sync-test
  std::array<bool, 256> held_{};
  // The connection of each script pad while plugged in (-1 when not): a new one at every
  // attach, as a device gets.
  std::array<int64_t, pad::kMaxPads> padInstance_{-1, -1, -1, -1, -1, -1, -1, -1};
  int64_t nextPadInstance_ = 0;
  std::unique_ptr<net::ScreenService> network_;  // the network screen, --host, --join
  bool paced_ = false;
  std::chrono::steady_clock::time_point lastNetFrame_{};
  uint64_t wander_ = 0;  // the state of `net wander`'s own generator; 0 when off
  std::array<uint8_t, 4> wanderActions_{};
  int64_t wanderFrames_ = 0;
};

}  // namespace vt::headless
