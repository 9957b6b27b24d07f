#pragma once
// A network game on this machine: hosting or joining, the lobby, and lockstep play. Every
// machine runs the whole game; only the players' inputs travel. A frame runs only when every
// machine's input for it is in, and then every machine applies the same input: each slot is
// driven (Game::DrivenSlots) by the actions its machine sent, Escape and the click of the
// story and result screens count when any machine sent them. Every kHashEvery frames the
// machines compare state hashes. The host starts the game by sending its play state, and
// passes on what each peer sends to the others.
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/discovery.h"
#include "net/hash_check.h"
#include "net/link.h"
#include "net/lockstep.h"
#include "net/protocol.h"
#include "net/stall_watch.h"
#include "replay/replay_host.h"
#include "session/frame_session.h"
#include "state/game.h"

namespace vt::net {

inline constexpr uint32_t kMaxInputDelay = 30;
// The longest a machine waits for anything (a connection, a start, a frame's input) before it
// gives up the game by itself; ENet gives up a silent peer after 5 s already.
inline constexpr int64_t kWaitLimitMs = 20000;
// A connection that has not said hello by then is dropped: it holds a place another may need.
inline constexpr int64_t kHelloLimitMs = 3000;
// Places for connections still to say hello, besides the machines' and the one refused.
inline constexpr int kPendingPlaces = 8;
// The most frames of one machine's input kept for a receiver that has not acknowledged them;
// an honest receiver lags by the input delay at most, never by this much.
inline constexpr uint32_t kKeptLimit = 2 * kMaxAhead;

enum class Role { None, Host, Peer };
enum class Phase { Off, Connecting, Lobby, Playing, Ended };

// This machine's input for one frame.
struct LocalInput {
  bool escape = false;
  bool click = false;
  std::array<uint8_t, kSlots> actions{};  // for its own slots
};

class NetGame : public InputTakeover {
 public:
  explicit NetGame(replay::ReplayHost& clock) : clock_(clock) {}
  ~NetGame() override;

  // Hosts a game at `port`. A Russian message when it cannot, else "".
  std::string Host(uint16_t port);
  // Joins the game at "ADDRESS[:PORT]".
  std::string Join(const std::string& where);
  // "ADDRESS[:PORT]" read: digits, dots and letters, then an optional port 1..65535.
  static bool ParseAddress(const std::string& text, std::string& address, uint16_t& port);

  // The network's events, between frames: handshake, lobby, inputs, hashes, leaving; waits
  // up to waitMs for the first.
  void Pump(Game& g, uint32_t waitMs = 0);

  Role GetRole() const { return role_; }
  Phase GetPhase() const { return phase_; }
  int Machine() const { return machine_; }
  int Peers() const;
  // A peer's slots for its own players; the host makes them present in its setup. Here they
  // are switched on as a click on their panels would.
  void Claim(Game& g, uint8_t slots);
  uint8_t OwnSlots() const { return lockstep_.SlotsOf(machine_); }

  // Playing: the machine whose input the next frame waits for (its number from 0, the
  // host's 0), or -1 when the frame may run.
  int WaitingFor() const;
  // How long the current wait has lasted, ms (0 when not waiting).
  int64_t WaitedMs() const;
  // Why the game ended or could not begin (Russian, UTF-8); "" after a game played out.
  const std::string& Notice() const { return message_; }
  // Peer: the "ADDRESS:PORT" joined.
  const std::string& Where() const { return where_; }

  // Leaves: tells the others and closes the connection; the game goes back to the menu.
  void Leave(Game& g);
  // Stops talking at once, telling nobody (a machine that died).
  void Vanish();
  // After the game has ended: pumps until what was sent has arrived and the others have
  // gone, at most limitMs. True when everything was delivered.
  bool Finish(Game& g, int64_t limitMs);

  // The frame's input of this machine from `source` instead of its keyboard (the runner).
  void InputFrom(std::function<LocalInput(const Game&)> source) { source_ = std::move(source); }
  // A fixed input delay instead of one following the round trip (0: follow it).
  void FixInputDelay(uint32_t frames) { fixedDelay_ = frames; }

  // Figures.
  uint32_t Frame() const { return lockstep_.Frame(); }
  uint32_t InputDelay() const { return delay_; }
  const std::vector<uint64_t>& LevelHashes() const { return levelHashes_; }
  uint32_t HashesCompared() const { return hashes_.Compared(); }
  // Hashes held for comparing; bounded whatever the others send.
  size_t HashesHeld() const { return hashes_.Held(); }
  // Frames of input kept for sending again, every machine's together.
  size_t InputsKept() const;
  // The slots of players whose machine left during the game (bit p: slot p).
  uint8_t GoneSlots() const { return goneSlots_; }
  // Who left during the game, one Russian line (UTF-8) for each machine, oldest first.
  const std::vector<std::string>& Departures() const { return departures_; }
  uint64_t BytesSent() const { return link_ ? link_->BytesSent() + sentBefore_ : sentBefore_; }
  uint64_t BytesReceived() const { return link_ ? link_->BytesReceived() : 0; }
  // Sent since the game began, the start's state left out.
  uint64_t BytesSentInPlay() const { return BytesSent() - sentAtStart_; }
  uint32_t RoundTripMs() const;
  // Milliseconds spent waiting for others' input in all, and the frames that waited.
  int64_t TotalWaitMs() const { return totalWaitMs_; }
  uint32_t FramesWaited() const { return framesWaited_; }
  uint16_t Port() const { return link_ ? link_->Port() : 0; }

  // InputTakeover.
  bool Active() const override { return phase_ == Phase::Playing; }
  void BeforeTick(Game& g, replay::GameCalls& calls) override;
  void AfterFrame(Game& g, replay::GameCalls& calls) override;
  void ButtonPressed() override { clicked_ = true; }

 private:
  using Clock = std::chrono::steady_clock;
  struct Connection {
    int machine = -1;                        // 1..3 once its hello was good
    std::array<uint32_t, kMachines> has{};   // by machine: the first frame of input it lacks
    Clock::time_point since = Clock::now();  // connected
  };

  void OnConnected(Game& g, int conn);
  void OnDisconnected(Game& g, int conn);
  void OnReceived(Game& g, int conn, const std::vector<uint8_t>& bytes);
  void HostReceived(Game& g, int conn, const Message& m);
  void PeerReceived(Game& g, const Message& m);
  void StartHere(Game& g);
  void Begin(Game& g, const Start& s);
  void GiveUp(int machine);
  void End(Game& g, const std::string& message);
  void Stop(Game& g, StopReason reason, uint32_t frame);
  void SendLobby(Game& g);
  void SendClaim(const Game& g, uint8_t slots);
  // The setup as the lobby shares it: mode, slots present, heroes.
  static uint64_t LobbySignature(const Game& g);
  void SendInputs(const Game& g);
  // Every frame of input the others have not acknowledged, to each of them; reliably when
  // nothing is to follow (the game is over here, and the others may still need its end).
  void SendPending(bool reliable = false);
  void SendPendingTo(int conn, int to, const std::array<uint32_t, kMachines>& has, int only,
                     bool reliable);
  // Takes what the sender says it has; false when that is more than was ever sent.
  bool TakeAcks(const Inputs& in, std::array<uint32_t, kMachines>& has) const;
  // Keeps the input that a machine may still need.
  void Keep(int machine, const Inputs& in, uint32_t from, uint32_t to);
  void Trim();
  uint32_t KeptEnd(int machine) const {
    const size_t k = static_cast<size_t>(machine);
    return keptFirst_[k] + static_cast<uint32_t>(kept_[k].size());
  }
  // Host: drops the connections that have not said hello in time, and, when every place is
  // taken, the oldest of those yet to say it, so that a place is always free.
  void DropSilentConnections(Game& g, bool makeRoom);
  // Host: gives up a machine that holds the others up too long; a peer ends the game when the
  // host does.
  void WatchStalls(Game& g);
  // After Trim: a receiver that lets too much input pile up unacknowledged is cut off.
  void CheckKeptBound(Game& g);
  // A machine left: its slots are gone, and the others are told who.
  void Departed(int machine);
  // The message of a connection nobody answered.
  std::string NoAnswer() const;
  void AdjustDelay();
  int ConnOf(int machine) const;
  LocalInput ReadKeyboard(const Game& g);
  void Broadcast(const std::vector<uint8_t>& bytes, int except = -1);
  void Drop(Game& g, int conn, const std::string& why);

  replay::ReplayHost& clock_;
  std::unique_ptr<Link> link_;
  Discovery discovery_;  // a host answers those looking for games
  Role role_ = Role::None;
  Phase phase_ = Phase::Off;
  int machine_ = 0;
  int hostConn_ = -1;  // a peer's connection to the host
  std::map<int, Connection> conns_;
  std::array<uint8_t, kSlots> claims_{kNoOwner, kNoOwner, kNoOwner, kNoOwner};      // host
  std::array<uint8_t, kSlots> lobbyOwner_{kNoOwner, kNoOwner, kNoOwner, kNoOwner};  // peer
  uint8_t claimed_ = 0;                                                             // peer
  Lobby lobby_;             // peer: the host's last lobby message
  bool lobbyHad_ = false;   // peer
  uint64_t lobbySent_ = 0;  // the signature of the setup last shared
  Lockstep lockstep_;
  std::string message_;
  Clock::time_point phaseSince_ = Clock::now();
  Clock::time_point waitSince_{};
  bool waiting_ = false;
  int64_t totalWaitMs_ = 0;
  uint32_t framesWaited_ = 0;

  std::function<LocalInput(const Game&)> source_;
  decltype(GameState::KeyBindings) localBindings_{};
  bool clicked_ = false;
  bool clickDown_ = false;
  uint32_t nextSend_ = kLeadFrames;
  // The inputs kept for sending again, by machine: this machine's own, and on the host every
  // machine's, from the first frame some receiver lacks.
  std::array<std::deque<std::vector<uint8_t>>, kMachines> kept_;
  std::array<uint32_t, kMachines> keptFirst_{};
  std::array<uint32_t, kMachines> hostHas_{};  // peer: what the host has of each machine's input
  Clock::time_point lastSend_{};
  LocalInput lastInput_;
  uint32_t delay_ = kLeadFrames;
  uint32_t fixedDelay_ = 0;
  uint64_t clockSeed_ = 0;
  uint64_t clockReads_ = 0;
  Screen lastScreen_ = Screen::ssSplash;
  std::vector<uint64_t> levelHashes_;
  HashCheck hashes_;
  StallWatch stalls_;
  uint8_t goneSlots_ = 0;
  std::vector<std::string> departures_;
  std::string where_;  // peer: "ADDRESS:PORT" joined
  uint64_t sentBefore_ = 0;
  uint64_t sentAtStart_ = 0;
};

}  // namespace vt::net
