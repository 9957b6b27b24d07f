#pragma once
// A machine's way to the others of a room on a room server (vertushan-server,
// docs/server.md). The host opens a room and is told its code; the others join by the code.
// The server tells host and newcomer each other's public address and a word only they know;
// both then connect to each other at once from the socket the server saw (so their routers
// already send its packets out by a known port), and the host's connection, carrying the
// word, is the direct way. When none is made within a few seconds (routers that give every
// destination another port), their packets go through the server instead.
//
// Its calls follow the game's connection (link.h): members are the peers, numbered as the
// room numbers them (the host 0), and Poll gives the same three events, so a network session
// can take a RoomClient where it takes a connection. Whatever way a packet takes, it arrives
// as it was sent: both ways are always listened to, and a member's way out is chosen once.
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/outcome.h"
#include "rooms/room_wire.h"

struct _ENetEvent;
struct _ENetHost;
struct _ENetPeer;

namespace vt::net {

struct ServerAddress {
  std::string host;
  uint16_t port = rooms::kDefaultServerPort;
};
// "HOST" or "HOST:PORT", as a player types it.
Outcome<ServerAddress> ParseServerAddress(const std::string& text);

class RoomClient {
 public:
  struct Settings {
    uint32_t directWaitMs = 4000;  // a direct connection not made by then: through the server
    bool tryDirect = true;         // false: always through the server (the load tests)
    uint32_t serverWaitMs = 5000;  // the server not answering by then: given up
  };
  enum class Way { Trying, Direct, Relayed };
  struct Event {
    enum class Type {
      Ready,         // the room is open (Code()) or joined (Member())
      Connected,     // a member can be sent to: its way is chosen
      Received,      // bytes from a member
      Disconnected,  // a member left the room
      Closed,        // no room (refused, closed, the server gone): `failure` says why
    } type = Type::Received;
    int peer = -1;  // the member
    std::vector<uint8_t> data;
    Failure failure;
  };

  // Starts opening a room (as its host) or joining the room of `code`; Ready or Closed follows.
  static Outcome<std::unique_ptr<RoomClient>> Open(const ServerAddress& server, Settings s);
  static Outcome<std::unique_ptr<RoomClient>> Join(const ServerAddress& server,
                                                   const std::string& code, rooms::Role role,
                                                   Settings s);
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  // The next event, waiting at most waitMs for one. False when none came.
  bool Poll(Event& e, uint32_t waitMs);
  void Send(int member, std::span<const uint8_t> bytes);            // reliable, in order
  void SendUnreliable(int member, std::span<const uint8_t> bytes);  // unsequenced
  void Flush();

  const std::string& Code() const { return code_; }
  int Member() const { return member_; }  // own number in the room, -1 before Ready
  Way WayTo(int member) const;
  uint32_t RoundTripMs(int member) const;
  // Nothing sent to `member` is still on its way out of this machine: queued, or not yet
  // acknowledged by the next hop (the member, or the server that passes it on).
  bool Delivered(int member) const;
  // Bytes sent and received so far, to the server and the members, ENet's headers included.
  uint64_t BytesSent() const;
  uint64_t BytesReceived() const;
  uint16_t Port() const;  // the port connected from

 private:
  struct Other {
    bool present = false;
    Way way = Way::Trying;
    uint64_t sinceMs = 0;
    rooms::Endpoint at;
    uint32_t word = 0;
    _ENetPeer* out = nullptr;     // the connection this machine started
    _ENetPeer* in = nullptr;      // the one the other started
    _ENetPeer* direct = nullptr;  // the way out once chosen direct
  };

  RoomClient(Settings s);
  static Outcome<std::unique_ptr<RoomClient>> Start(const ServerAddress& server,
                                                    std::vector<uint8_t> request, Settings s);
  void Take(const _ENetEvent& ev);
  void FromServer(std::span<const uint8_t> bytes);
  void Meet(int member, const rooms::Message& m);
  void Forget(int member);
  void Close(Failure why);
  void Timers();
  int MemberOf(const _ENetPeer* p) const;
  void SendTo(int member, std::span<const uint8_t> bytes, bool reliable);
  uint64_t NowMs() const;

  Settings settings_;
  _ENetHost* host_ = nullptr;
  _ENetPeer* server_ = nullptr;
  std::vector<uint8_t> request_;  // Open or Join, said once the server answers
  bool serverUp_ = false;
  bool closed_ = false;
  uint64_t startMs_ = 0;
  std::string code_;
  int member_ = -1;
  Other others_[rooms::kMaxMembers];
  // Connections come to a newcomer before the server's answer that says whose they are (the
  // host may hear of it first and reach it sooner): held until that answer, then the host's
  // taken and the rest closed.
  struct Early {
    _ENetPeer* peer = nullptr;
    uint32_t word = 0;
  };
  Early early_[rooms::kMaxMembers];
  std::deque<Event> events_;
};

}  // namespace vt::net
