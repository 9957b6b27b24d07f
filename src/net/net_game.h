#pragma once
// A network game on this machine: what the host's session (net/host_session.h) and the peer's
// (net/peer_session.h) share. Every machine runs the whole game; only the players' inputs
// travel. A frame runs at once on what is known of the others' input, guessed where it has
// not come yet, and again when the guess proves wrong (net/frame_gate.h); every kHashEvery
// frames, once confirmed, the machines compare state hashes (net/state_check.h). A NetGame
// of its own is no game yet: no role, off.
//
// The phases (Phase) and what moves a game between them are drawn in docs/architecture.md,
// "The parts of net/": Off, then Connecting (a peer) or Lobby (the host), Playing, and
// Ended, always by End.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/endings.h"
#include "net/frame_gate.h"
#include "net/game_frames.h"
#include "net/kept_inputs.h"
#include "net/link.h"
#include "net/protocol.h"
#include "net/stall_watch.h"
#include "net/state_check.h"
#include "replay/replay_host.h"
#include "session/frame_session.h"
#include "state/game.h"

namespace vt::net {

// The longest a machine waits for anything (a connection, a start, a frame's input) before it
// gives up the game by itself; ENet gives up a silent peer after 5 s already.
inline constexpr int64_t kWaitLimitMs = 20000;
// How long a player who leaves waits for what it said to arrive.
inline constexpr int64_t kLeaveDeliveryMs = 1000;

// The level starts' clock readings of a network game: the start's seed, then this far apart.
inline constexpr uint64_t kClockReadingStep = 7919;

enum class Role { None, Host, Peer, Watcher };
enum class Phase { Off, Connecting, Lobby, Playing, Ended };

class NetGame : public InputTakeover {
 public:
  explicit NetGame(replay::ReplayHost& clock) : clock_(clock) {}
  ~NetGame() override;
  NetGame(const NetGame&) = delete;
  NetGame& operator=(const NetGame&) = delete;

  // The network's events, between frames: handshake, lobby, inputs, hashes, leaving; waits
  // up to waitMs for the first.
  void Pump(Game& g, uint32_t waitMs = 0);

  // The one way a game ends here. Left tells the others, lets it arrive (at most
  // kLeaveDeliveryMs) and closes; Vanished stops at once, telling nobody (a machine that
  // died); the rest close the connections and, mid-game, go back to the menu.
  void End(Game& g, const Ending& why);
  void End(Game& g, EndReason why) { End(g, Ending{why}); }
  // After the game has ended: pumps until what was sent has arrived and the others have
  // gone, at most limitMs. True when everything was delivered.
  bool AwaitDelivery(Game& g, int64_t limitMs);

  virtual Role GetRole() const { return Role::None; }
  Phase GetPhase() const { return phase_; }
  int Machine() const { return machine_; }
  virtual int Peers() const { return 0; }
  // A peer's slots for its own players; the host makes them present in its setup. Here they
  // are switched on as a click on their panels would.
  virtual void Claim(Game& g, uint8_t slots);
  uint8_t OwnSlots() const {
    return GetRole() == Role::Watcher ? 0 : gate_.Steps().SlotsOf(machine_);
  }

  // Playing: the machine whose input the next frame waits for (its number from 0, the
  // host's 0), or -1 when the frame may run.
  virtual int WaitingFor() const;
  // How long the current wait has lasted, ms (0 when not waiting).
  virtual int64_t WaitedMs() const { return gate_.WaitedMs(); }
  // A watcher: frames had and not run yet, run fast without drawing while over
  // kWatchFollowFrames. Else 0.
  virtual uint32_t FramesBehind() const { return 0; }
  // The host: the machines watching.
  virtual int Watchers() const { return 0; }
  // Why the game ended or could not begin (Russian, UTF-8); "" after a game played out.
  const std::string& Notice() const { return message_; }
  // Peer: the "ADDRESS:PORT" joined.
  virtual const std::string& Where() const;

  // The frame's input of this machine from `source` instead of its keyboard (the runner).
  void InputFrom(std::function<LocalInput(const Game&)> source) {
    gate_.InputFrom(std::move(source));
  }
  // The replay of the game played last, once it has ended (empty before): the start's play
  // state and every confirmed frame's input of every machine, which plays back by itself
  // anywhere. A watcher keeps none.
  const std::vector<uint8_t>& Replay() const { return replayFile_; }
  // Where this machine keeps its games' replays (null: nowhere): a network game's goes there
  // as it ends, in place of the machine's own calls, which do not make that game.
  void KeepReplayWith(replay::GameCalls* calls) { keeper_ = calls; }
  // Every frame's input as it is confirmed (the tests' record of the game).
  void ConfirmedTo(std::function<void(uint32_t, const FrameInput&)> sink) {
    confirmedSink_ = std::move(sink);
  }
  // The delay of this machine's own input, frames (0 .. kMaxOwnDelay), for the games to come.
  void FixInputDelay(uint32_t frames) { gate_.FixDelay(frames); }
  // Where the log's lines go (stderr unless told).
  void LogTo(std::function<void(const std::string&)> log) { log_ = std::move(log); }

  // Figures.
  virtual uint32_t Frame() const { return gate_.Frame(); }
  uint32_t InputDelay() const { return gate_.Delay(); }
  const std::vector<uint64_t>& LevelHashes() const { return check_.LevelHashes(); }
  uint32_t HashesCompared() const { return check_.Compared(); }
  // Hashes held for comparing; bounded whatever the others send.
  size_t HashesHeld() const { return check_.Held(); }
  // Frames of input kept for sending again, every machine's together.
  size_t InputsKept() const { return kept_.Size(); }
  // The slots of players whose machine left during the game (bit p: slot p).
  uint8_t GoneSlots() const { return goneSlots_; }
  // Who left during the game, one Russian line (UTF-8) for each machine, oldest first.
  const std::vector<std::string>& Departures() const { return departures_; }
  uint64_t BytesSent() const { return link_ ? link_->BytesSent() + sentBefore_ : sentBefore_; }
  uint64_t BytesReceived() const { return link_ ? link_->BytesReceived() : 0; }
  // Sent since the game began, the start's state left out.
  uint64_t BytesSentInPlay() const { return BytesSent() - sentAtStart_; }
  virtual uint32_t RoundTripMs() const { return 0; }
  // Milliseconds spent waiting for others' input in all, and the frames that waited.
  int64_t TotalWaitMs() const { return gate_.TotalWaitMs(); }
  uint32_t FramesWaited() const { return gate_.FramesWaited(); }
  // Frames run on every machine's real input, and what the guesses have cost.
  uint32_t FramesConfirmed() const { return gate_.Confirmed(); }
  RollbackFigures Rollbacks() const { return gate_.Figures(); }
  // The start's seed of the clock readings.
  uint64_t ClockSeed() const { return clockSeed_; }
  // This machine's last confirmed hashes: (frames run, hash), oldest first.
  const std::deque<std::pair<uint32_t, uint64_t>>& OwnHashes() const { return check_.OwnHashes(); }
  uint16_t Port() const { return link_ ? link_->Port() : 0; }

  // InputTakeover.
  bool Active() const override { return phase_ == Phase::Playing; }
  void BeforeTick(Game& g, replay::GameCalls& calls) override;
  bool RunFrame(Game& g, uint64_t nowMs) override;
  void AfterFrame(Game& g, replay::GameCalls& calls) override;
  void ButtonPressed() override { gate_.ButtonPressed(); }

 protected:
  using Clock = std::chrono::steady_clock;
  NetGame(replay::ReplayHost& clock, std::unique_ptr<Link> link, Phase phase);

  // What the host and the peer do differently.
  virtual void PumpStarts() {}
  virtual void OnConnected(Game&, int) {}
  virtual void OnDisconnected(Game&, int) {}
  virtual void OnReceived(Game&, int, const std::vector<uint8_t>&) {}
  // After the events: the connections and machines that hold the game up.
  virtual void Watch(Game&) {}
  virtual void LobbyTick(Game&) {}
  virtual void LobbyFrame(Game&, bool /*started*/) {}
  // Peer: the start's play state taken into the game; false when it cannot be played here.
  virtual bool TakeStartState(Game&, const Start&) { return true; }
  // The receivers of this machine's kept input, as a game begins.
  virtual void AddReceivers() {}
  // Every frame of input the others lack, to each of them.
  virtual void SendLackedToAll(bool /*reliable*/) {}
  // To every other machine, reliably.
  virtual void Tell(const std::vector<uint8_t>&) {}
  // The game ends here: the others told what they must be, the connections closed.
  virtual void Closing(const Ending&, bool /*wasPlaying*/) {}
  // Everything sent has arrived and the others have gone.
  virtual bool Delivered() const { return true; }
  // Every frame's input once every machine's real input for it is in, in order (the host
  // feeds its watchers with them).
  virtual void Confirmed(uint32_t /*frame*/, const FrameInput&) {}

  // The game begins from the host's start, on every machine alike.
  void Begin(Game& g, const Start& s);
  // Every frame of input the others have not acknowledged, to each of them; reliably when
  // nothing is to follow (the game is over here, and the others may still need its end).
  void SendPending(bool reliable = false);
  // To connection `conn`: the input it lacks (of machine `only`, -1: of all), acknowledging
  // the input of `ackMask`'s machines; nothing lacked and `only` -1: the acknowledgement alone.
  void SendLacked(int conn, uint8_t ackMask, int only, bool reliable);
  // Machine `from`'s hash come after this machine's game ended: should the game have ended
  // apart there, it is said and logged.
  void HashAfterEnd(int from, const Hash& h);
  // A machine left: its slots are gone, and the others are told who.
  void Depart(int machine);
  // The machine over the stall limit among `watched`, forgotten by the watch; -1 none.
  int StalledMachine(uint8_t watched);
  void Log(const std::string& line) const;
  static int64_t MsSince(Clock::time_point t);

  replay::ReplayHost& clock_;
  std::unique_ptr<Link> link_;
  Phase phase_ = Phase::Off;
  int machine_ = 0;
  Clock::time_point phaseSince_ = Clock::now();
  Screen lastScreen_ = Screen::ssSplash;
  FrameGate gate_;
  KeptInputs kept_;
  StateCheck check_;
  StallWatch stalls_;
  std::string message_;

 private:
  void SendInputs(const Game& g);
  // The hashes of the frames now confirmed compared, the level ends' kept; at the game's end
  // on the menu, once every frame is confirmed, the game is over.
  void Settle(Game& g);
  // The replay: the confirmed frames not yet written, up to the state after frame `done`,
  // whose hash is `hash`; `levelEnd`, that frame brought a level's or round's result.
  void WriteReplayTo(uint32_t done, uint64_t hash, bool levelEnd);
  // The game ends here: its replay is made and kept, to its end when played out, else to the
  // last confirmed state whose hash is known.
  void KeepReplay(const Game& g, bool playedOut);

  std::unique_ptr<GameFrames> frames_;
  // The game reached the menu on a frame not yet confirmed: no frame runs until it is.
  bool atMenu_ = false;
  bool replayForgone_ = false;

  std::function<void(const std::string&)> log_;
  std::function<void(uint32_t, const FrameInput&)> confirmedSink_;  // the tests' record
  Clock::time_point lastSend_{};
  uint64_t clockSeed_ = 0;
  uint64_t clockReads_ = 0;
  uint8_t goneSlots_ = 0;
  std::vector<std::string> departures_;
  uint64_t sentBefore_ = 0;
  uint64_t sentAtStart_ = 0;
  std::unique_ptr<replay::Recorder> replay_;  // while a game is played
  std::deque<FrameInput> unwritten_;          // confirmed frames not yet in it
  uint64_t replayWritten_ = 0;                // frames in it
  uint64_t replayEndHash_ = 0;                // the state's after them
  std::vector<uint8_t> replayFile_;
  replay::GameCalls* keeper_ = nullptr;
};

}  // namespace vt::net
