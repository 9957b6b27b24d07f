#pragma once
// The host's side of a network game: it listens, says who may join (Hello, then Welcome or
// Refuse), keeps the lobby (the peers' claims, the setup sent to all), starts the game with
// its play state, passes each peer's input on to the others, and drops a peer that breaks the
// rules, holds the others up, or goes: the others then play on without its slots.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/outcome.h"
#include "net/discovery.h"
#include "net/net_game.h"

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
  bool Delivered() const override { return conns_.empty(); }

  // The one way a peer goes: told in the log why, cut off (unless it went by itself), and
  // in the lobby its claims freed, in the game its slots gone from the next frame it lacks.
  void Drop(Game& g, int conn, DropReason why, const std::string& detail = {});
  // Machine m plays no more from the first frame of input it has not sent; the others are
  // told so.
  void PlayOnWithout(int machine);
  void TakeHello(Game& g, int conn, Connection& c, const Message& m);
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
};

}  // namespace vt::net
