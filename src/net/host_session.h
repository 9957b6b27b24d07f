#pragma once
// The host's side of a network game: it listens, says who may join (Hello, then Welcome or
// Refuse), keeps the lobby (the peers' claims, the setup sent to all), starts the game with
// its play state, passes each peer's input on to the others, and drops a peer that breaks the
// rules, holds the others up, or goes: the others then play on without its slots. Up to
// kMaxWatchers more machines may watch, before or during the game: they get the start and
// every frame as the players ran it (WatchFeed), and are never waited for.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/outcome.h"
#include "net/discovery.h"
#include "net/net_game.h"
#include "net/watch_feed.h"

namespace vt::net {

// A connection that has not said hello by then is dropped: it holds a place another may need.
inline constexpr int64_t kHelloLimitMs = 3000;
// Places for connections still to say hello, besides the machines' and the one refused.
inline constexpr int kPendingPlaces = 8;

class HostSession final : public NetGame {
 public:
  // Hosts a game at `port` over ENet; answers those looking for games.
  static Outcome<std::unique_ptr<NetGame>> Open(replay::ReplayHost& clock, uint16_t port);
  // Hosts on a link listening already (tests: the in-memory one); `discoverable`: answers
  // those looking for games.
  HostSession(replay::ReplayHost& clock, std::unique_ptr<Link> link, bool discoverable);

  Role GetRole() const override { return Role::Host; }
  int Peers() const override;
  uint32_t RoundTripMs() const override;
  int Watchers() const override { return feed_.Watchers(); }

 private:
  struct Connection {
    int machine = -1;                        // 1..3 once its hello was good
    Clock::time_point since = Clock::now();  // connected
  };

  void PumpStarts() override;
  void OnConnected(Game& g, int conn) override;
  void OnDisconnected(Game& g, int conn) override;
  void OnReceived(Game& g, int conn, const std::vector<uint8_t>& bytes) override;
  void Watch(Game& g) override;
  void LobbyFrame(Game& g, bool started) override;
  void AddReceivers() override;
  void SendLackedToAll(bool reliable) override;
  void Tell(const std::vector<uint8_t>& bytes) override;
  void Closing(const Ending& e, bool wasPlaying) override;
  // Watchers are not waited for: what is on its way to them goes if it can.
  bool Delivered() const override { return conns_.empty(); }
  void Confirmed(uint32_t frame, const FrameInput& in) override;

  // The one way a peer goes: told in the log why, cut off (unless it went by itself), and
  // in the lobby its claims freed, in the game its slots gone from the next frame it lacks.
  void Drop(Game& g, int conn, DropReason why, const std::string& detail = {});
  // Machine m plays no more from the first frame of input it has not sent; the others are
  // told so.
  void PlayOnWithout(int machine);
  void TakeHello(Game& g, int conn, Connection& c, const Message& m);
  // A hello to watch: welcomed (and, mid-game, sent the start and the frames so far) or
  // refused.
  void TakeWatch(Game& g, int conn, const Message& m);
  void FromWatcher(Game& g, int conn, const std::vector<uint8_t>& bytes);
  // The frames watcher `conn` was not sent yet: within its window, or (`all`) every one.
  void SendFrames(int conn, bool all);
  // The one way a watcher goes, logged; the players never notice.
  void DropWatcher(int conn, DropReason why, const std::string& detail = {});
  // The version and data files a hello names: 0 when they are this machine's, else why not.
  static RefuseReason Mismatch(const Hello& h);
  void TakeClaim(Game& g, int machine, const Message& m);
  void TakeInputs(Game& g, int conn, int machine, const Inputs& in);
  // Drops the connections that have not said hello in time, and, when every place is
  // taken, the oldest of those yet to say it, so that a place is always free.
  void DropSilentConnections(Game& g, bool makeRoom);
  void SendLobby(Game& g);
  void StartHere(Game& g);
  int ConnOf(int machine) const;
  // To every machine welcomed but `except`.
  void Broadcast(const std::vector<uint8_t>& bytes, int except = -1);

  Discovery discovery_;
  bool discoverable_ = true;
  std::map<int, Connection> conns_;
  std::array<uint8_t, kPlayerSlots> claims_{kNoOwner, kNoOwner, kNoOwner, kNoOwner};
  uint64_t lobbySent_ = 0;  // the signature of the setup last shared
  WatchFeed feed_;
  std::vector<uint8_t> startBytes_;  // the game's start, for watchers who come late
};

}  // namespace vt::net
