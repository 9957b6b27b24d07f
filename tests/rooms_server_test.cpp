// vertushan-server run for real on loopback, reached by the game's room client: a room opened
// and joined by its code, packets both ways, directly and through the server; wrong and
// closed codes refused with the player's message; hostile machines (malformed packets, a
// flood, too many rooms) cut or refused while a game beside them goes on.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "net/room_client.h"
#include "rooms/room_code.h"
#include "support/room_server_process.h"

namespace vt::net {
namespace {

using Clock = std::chrono::steady_clock;
using Type = RoomClient::Event::Type;

using testing::ServerProcess;
uint16_t FreePort() {
  return testing::FreeUdpPort();
}

// Polls every client until `done` holds or `seconds` pass; the events each had, in order.
struct Recorded {
  RoomClient* client;
  std::vector<RoomClient::Event> events;
  bool Has(Type t, int peer = -1) const {
    for (const auto& e : events)
      if (e.type == t && (peer < 0 || e.peer == peer)) return true;
    return false;
  }
};
bool Pump(std::vector<Recorded*> all, const std::function<bool()>& done, double seconds = 10) {
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  do {  // at least once
    for (Recorded* r : all) {
      RoomClient::Event e;
      while (r->client->Poll(e, 2)) r->events.push_back(std::move(e));
    }
    if (done()) return true;
  } while (Clock::now() < until);
  return false;
}

std::unique_ptr<RoomClient> Opened(const ServerAddress& s, RoomClient::Settings settings = {}) {
  Outcome<std::unique_ptr<RoomClient>> c = RoomClient::Open(s, settings);
  EXPECT_TRUE(c) << c.Message();
  return c ? std::move(*c) : nullptr;
}

std::unique_ptr<RoomClient> Joined(const ServerAddress& s, const std::string& code,
                                   RoomClient::Settings settings = {}) {
  Outcome<std::unique_ptr<RoomClient>> c = RoomClient::Join(s, code, rooms::Role::Player, settings);
  EXPECT_TRUE(c) << c.Message();
  return c ? std::move(*c) : nullptr;
}

std::string FailureOf(const Recorded& r) {
  for (const auto& e : r.events)
    if (e.type == Type::Closed) return e.failure.message;
  return "";
}

// Host and peer meet in a room and pass a start and inputs both ways.
void PlayAPair(const ServerAddress& server, bool direct) {
  RoomClient::Settings settings;
  settings.tryDirect = direct;
  auto host = Opened(server, settings);
  ASSERT_TRUE(host);
  Recorded h{host.get(), {}};
  ASSERT_TRUE(Pump({&h}, [&] { return h.Has(Type::Ready); })) << FailureOf(h);
  EXPECT_TRUE(rooms::IsCode(host->Code())) << host->Code();

  auto peer = Joined(server, host->Code(), settings);
  ASSERT_TRUE(peer);
  Recorded p{peer.get(), {}};
  ASSERT_TRUE(
      Pump({&h, &p}, [&] { return h.Has(Type::Connected, 1) && p.Has(Type::Connected, 0); }))
      << FailureOf(h) << FailureOf(p);
  EXPECT_EQ(peer->Member(), 1);
  const RoomClient::Way way = direct ? RoomClient::Way::Direct : RoomClient::Way::Relayed;
  EXPECT_EQ(host->WayTo(1), way);
  EXPECT_EQ(peer->WayTo(0), way);

  std::vector<uint8_t> start(40 * 1024);
  for (size_t i = 0; i < start.size(); ++i) start[i] = static_cast<uint8_t>(i % 251);
  const std::vector<uint8_t> input = {7, 1, 2, 3};
  host->Send(1, start);
  peer->SendUnreliable(0, input);
  host->Flush();
  peer->Flush();
  const auto got = [](const Recorded& r, const std::vector<uint8_t>& bytes) {
    for (const auto& e : r.events)
      if (e.type == Type::Received && e.data == bytes) return true;
    return false;
  };
  EXPECT_TRUE(Pump({&h, &p}, [&] { return got(p, start) && got(h, input); }));

  // The peer leaves: the host is told.
  peer.reset();
  EXPECT_TRUE(Pump({&h}, [&] { return h.Has(Type::Disconnected, 1); }));
}

TEST(RoomServer, ARoomIsOpenedJoinedByCodeAndPlayedDirectlyAndThroughTheServer) {
  ServerProcess server;
  ASSERT_TRUE(server.Running());
  for (bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "direct" : "through the server");
    PlayAPair(server.Address(), direct);
  }
  EXPECT_TRUE(server.Running());
}

TEST(RoomServer, WrongAndClosedCodesAreRefusedWithTheirMessage) {
  ServerProcess server({"--room-seconds", "2"});
  auto host = Opened(server.Address());
  ASSERT_TRUE(host);
  Recorded h{host.get(), {}};
  ASSERT_TRUE(Pump({&h}, [&] { return h.Has(Type::Ready); })) << FailureOf(h);
  std::string wrong = host->Code();
  wrong[0] = wrong[0] == 'A' ? 'B' : 'A';

  auto guess = Joined(server.Address(), wrong);
  Recorded g{guess.get(), {}};
  const Clock::time_point asked = Clock::now();
  ASSERT_TRUE(Pump({&g}, [&] { return g.Has(Type::Closed); }));
  EXPECT_GE(Clock::now() - asked, std::chrono::milliseconds(900))
      << "a wrong code answered at once";
  EXPECT_EQ(FailureOf(g), "Комнаты с таким кодом нет: проверьте код.");

  // The room's time runs out: its host is told, and its code is then refused as closed.
  ASSERT_TRUE(Pump(
      {&h}, [&] { return h.Has(Type::Closed); }, 5));
  EXPECT_EQ(FailureOf(h), "Эта комната уже закрыта.");
  auto late = Joined(server.Address(), host->Code());
  Recorded l{late.get(), {}};
  ASSERT_TRUE(Pump({&l}, [&] { return l.Has(Type::Closed); }));
  EXPECT_EQ(FailureOf(l), "Эта комната уже закрыта.");

  // No server at all: said so, within the wait.
  RoomClient::Settings quick;
  quick.serverWaitMs = 500;
  auto nowhere = Opened({"127.0.0.1", static_cast<uint16_t>(FreePort())}, quick);
  Recorded n{nowhere.get(), {}};
  ASSERT_TRUE(Pump(
      {&n}, [&] { return n.Has(Type::Closed); }, 3));
  EXPECT_EQ(FailureOf(n), "Сервер комнат не отвечает.");
}

// A raw ENet connection to the server, saying whatever it is told to.
class RawMachine {
 public:
  explicit RawMachine(const ServerAddress& s) {
    enet_initialize();
    host_ = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress a{};
    enet_address_set_host_ip(&a, s.host.c_str());
    a.port = s.port;
    peer_ = enet_host_connect(host_, &a, 1, 0);
  }
  ~RawMachine() { enet_host_destroy(host_); }
  // Serves for `ms`, and `meanwhile` with it; false once the server has cut it off.
  bool Serve(int ms, const std::function<void()>& meanwhile) {
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
    ENetEvent e;
    while (Clock::now() < until) {
      meanwhile();
      if (enet_host_service(host_, &e, 5) <= 0) continue;
      if (e.type == ENET_EVENT_TYPE_CONNECT) up_ = true;
      if (e.type == ENET_EVENT_TYPE_DISCONNECT) up_ = false, cut_ = true;
      if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
    }
    return !cut_;
  }
  bool Up() const { return up_; }
  void Say(const std::vector<uint8_t>& bytes, bool flush = true) {
    enet_peer_send(peer_, 0,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    if (flush) enet_host_flush(host_);
  }

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool up_ = false, cut_ = false;
};

TEST(RoomServer, HostileMachinesAreLimitedWhileAGameGoesOn) {
  ServerProcess server;
  RoomClient::Settings relayed;
  relayed.tryDirect = false;
  auto host = Opened(server.Address(), relayed);
  Recorded h{host.get(), {}};
  ASSERT_TRUE(Pump({&h}, [&] { return h.Has(Type::Ready); })) << FailureOf(h);
  auto peer = Joined(server.Address(), host->Code(), relayed);
  Recorded p{peer.get(), {}};
  ASSERT_TRUE(
      Pump({&h, &p}, [&] { return h.Has(Type::Connected, 1) && p.Has(Type::Connected, 0); }));

  // The game is served while the others do their worst.
  const auto game = [&] {
    Pump(
        {&h, &p}, [] { return true; }, 0);
  };

  // Malformed packets: each machine that sends one is cut off.
  const std::vector<std::vector<uint8_t>> malformed = {
      {0}, {rooms::kWireVersion}, {2, rooms::kWireVersion, 'A'}, {3, 0}, {3, 200, 1},
  };
  for (const auto& bytes : malformed) {
    RawMachine m(server.Address());
    ASSERT_TRUE(m.Serve(300, game) && m.Up());
    m.Say(bytes);
    EXPECT_FALSE(m.Serve(1000, game)) << "not cut for " << static_cast<int>(bytes[0]);
  }
  // A flood of packets: cut.
  {
    RawMachine m(server.Address());
    ASSERT_TRUE(m.Serve(300, game) && m.Up());
    for (int i = 0; i < 2000; ++i)
      m.Say({1, static_cast<uint8_t>(rooms::kWireVersion + 1)}, i % 50 == 49);
    EXPECT_FALSE(m.Serve(2000, game)) << "a flood not cut";
  }
  // Too many rooms from one address: refused with the player's message (the game's host
  // already has one of the four).
  {
    std::vector<std::unique_ptr<RoomClient>> rooms;
    std::vector<Recorded> rs;
    for (int i = 0; i < 4; ++i) rooms.push_back(Opened(server.Address(), relayed));
    for (auto& r : rooms) rs.push_back({r.get(), {}});
    ASSERT_TRUE(Pump({&h, &p, &rs[0], &rs[1], &rs[2], &rs[3]}, [&] {
      for (auto& r : rs)
        if (!r.Has(Type::Ready) && !r.Has(Type::Closed)) return false;
      return true;
    }));
    int refused = 0;
    for (auto& r : rs)
      if (r.Has(Type::Closed)) {
        ++refused;
        EXPECT_EQ(FailureOf(r), "С вашего адреса открыто слишком много комнат.");
      }
    EXPECT_EQ(refused, 1);
  }

  // Through all that the game went on.
  h.events.clear();
  p.events.clear();
  const std::vector<uint8_t> input = {7, 4, 5, 6};
  peer->SendUnreliable(0, input);
  host->Send(1, input);
  peer->Flush();
  host->Flush();
  EXPECT_TRUE(Pump({&h, &p}, [&] { return h.Has(Type::Received, 1) && p.Has(Type::Received, 0); }));
  EXPECT_FALSE(h.Has(Type::Closed) || p.Has(Type::Closed)) << FailureOf(h) << FailureOf(p);
  EXPECT_TRUE(server.Running());
}

}  // namespace
}  // namespace vt::net
