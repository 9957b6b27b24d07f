#pragma once
// A peer's side of a network game: it connects to the host, says hello, claims slots for its
// players in the host's lobby and shows the host's setup, begins from the host's play state,
// and sends its own input to the host alone. Whatever goes wrong with the host ends the game.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/outcome.h"
#include "net/net_game.h"

namespace vt::net {

class PeerSession final : public NetGame {
 public:
  // "ADDRESS[:PORT]" read: digits, dots and letters, then an optional port 1..65535.
  static bool ParseAddress(const std::string& text, std::string& address, uint16_t& port);
  // A connection begun to the host at "ADDRESS[:PORT]", and that address with its port: what
  // a player and a watcher both start from.
  struct HostLink {
    std::unique_ptr<Link> link;
    std::string where;
  };
  static Outcome<HostLink> ConnectToHost(const std::string& where);
  // Joins the game at "ADDRESS[:PORT]" over ENet.
  static Outcome<std::unique_ptr<NetGame>> Open(replay::ReplayHost& clock,
                                                const std::string& where);
  // Joins over a link connecting already (tests: the in-memory one); `where` as shown.
  PeerSession(replay::ReplayHost& clock, std::unique_ptr<Link> link, std::string where);

  Role GetRole() const override { return Role::Peer; }
  void Claim(Game& g, uint8_t slots) override;
  const std::string& Where() const override { return where_; }
  uint32_t RoundTripMs() const override;

 private:
  void OnConnected(Game& g, int conn) override;
  void OnDisconnected(Game& g, int conn) override;
  void OnReceived(Game& g, int conn, const std::vector<uint8_t>& bytes) override;
  void Watch(Game& g) override;
  void LobbyTick(Game& g) override;
  void LobbyFrame(Game& g, bool started) override;
  bool TakeStartState(Game& g, const Start& s) override;
  void AddReceivers() override;
  void SendLackedToAll(bool reliable) override;
  void Tell(const std::vector<uint8_t>& bytes) override;
  void Closing(const Ending& e, bool wasPlaying) override;
  bool Delivered() const override { return hostConn_ < 0; }

  void Received(Game& g, const Message& m);
  void TakeLobby(Game& g, const Lobby& l);
  void TakeInputs(Game& g, const Inputs& in);
  void SendClaim(const Game& g, uint8_t slots);

  int hostConn_ = -1;
  std::array<uint8_t, kPlayerSlots> lobbyOwner_{kNoOwner, kNoOwner, kNoOwner, kNoOwner};
  uint8_t claimed_ = 0;
  Lobby lobby_;  // the host's last lobby message
  bool lobbyHad_ = false;
  uint64_t lobbySent_ = 0;  // the signature of the setup last claimed
  std::string where_;       // "ADDRESS:PORT" joined
};

}  // namespace vt::net
