#include "server/room_server.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <sys/random.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/text_catalogue.h"

namespace vt::server {
namespace {

using Clock = std::chrono::steady_clock;

// The kernel's generator: codes and words must not be foreseeable from earlier ones.
void SystemRandom(uint8_t* out, size_t n) {
  while (n > 0) {
    const ssize_t got = getrandom(out, n, 0);
    if (got <= 0) continue;  // interrupted; the call blocks only before the pool is ready
    out += got;
    n -= static_cast<size_t>(got);
  }
}

rooms::Endpoint EndpointOf(const ENetAddress& a) {
  return rooms::Endpoint{ntohl(a.host), a.port};
}

// At most a few lines a second reach the log, whatever a hostile machine makes the server
// say; the rest are counted and the count told.
class Log {
 public:
  void Line(uint64_t nowMs, const std::string& text) {
    if (nowMs - secondMs_ >= 1000) {
      if (held_ > 0) std::fprintf(stderr, "(%d lines not logged)\n", held_);
      secondMs_ = nowMs;
      lines_ = held_ = 0;
    }
    if (++lines_ > kLinesPerSecond) {
      ++held_;
      return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
  }

 private:
  static constexpr int kLinesPerSecond = 10;
  uint64_t secondMs_ = 0;
  int lines_ = 0, held_ = 0;
};

// Packets waiting to go out, counted from their making until ENet frees them (sent, or
// acknowledged, or their peer gone), so that a machine that stops acknowledging holds no more
// than its share.
struct Queued {
  size_t total = 0;
  std::vector<size_t> perConn;
};
Queued* queued = nullptr;

void PacketFreed(ENetPacket* p) {
  if (!queued) return;
  const auto conn = reinterpret_cast<uintptr_t>(p->userData);
  queued->total -= p->dataLength;
  queued->perConn[conn] -= p->dataLength;
}

// How long packets stayed in the server: for each pass, from the moment the socket had
// something to read (the first packet's coming, or the end of the pass before when packets
// were already waiting) to the end of this pass (when what it relayed has gone out), counted
// once for every packet read in it. What the server adds to a packet's way, whatever the
// machines that measure it are doing.
class StayTimes {
 public:
  void Add(Clock::duration stay, int packets) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(stay).count();
    const size_t b = std::min<size_t>(static_cast<size_t>(us / 10), buckets_.size() - 1);
    buckets_[b] += static_cast<uint64_t>(packets);
    count_ += static_cast<uint64_t>(packets);
  }
  double PercentileMs(double p) const {
    const auto want = static_cast<uint64_t>(p * static_cast<double>(count_));
    uint64_t seen = 0;
    for (size_t b = 0; b < buckets_.size(); ++b)
      if ((seen += buckets_[b]) > want) return static_cast<double>(b + 1) / 100.0;
    return 0;
  }
  void Clear() { *this = StayTimes(); }

 private:
  std::vector<uint64_t> buckets_ = std::vector<uint64_t>(10'000);  // 10 µs each, to 100 ms
  uint64_t count_ = 0;
};

class EnetWire : public rooms::HallWire {
 public:
  EnetWire(ENetHost* host, const ServerOptions& options) : host_(host), options_(options) {
    queued_.perConn.assign(host->peerCount, 0);
    queued = &queued_;
  }
  ~EnetWire() override { queued = nullptr; }

  void Send(int conn, std::span<const uint8_t> head, std::span<const uint8_t> body,
            bool reliable) override {
    const size_t n = head.size() + body.size();
    size_t& mine = queued_.perConn[conn];
    if (queued_.total + n > options_.queuedBytes || mine + n > options_.queuedBytesPerConnection) {
      ++dropped;
      return;
    }
    ENetPacket* p = enet_packet_create(
        nullptr, n, reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (!p) return;
    std::memcpy(p->data, head.data(), head.size());
    if (!body.empty()) std::memcpy(p->data + head.size(), body.data(), body.size());
    p->userData = reinterpret_cast<void*>(static_cast<uintptr_t>(conn));
    p->freeCallback = PacketFreed;
    queued_.total += n;
    mine += n;
    if (enet_peer_send(&host_->peers[conn], 0, p) != 0) enet_packet_destroy(p);
  }

  void Cut(int conn) override { enet_peer_disconnect_now(&host_->peers[conn], 0); }

  uint64_t dropped = 0;

 private:
  ENetHost* host_;
  const ServerOptions& options_;
  Queued queued_;
};

}  // namespace

Outcome<> Serve(const ServerOptions& options, const std::atomic<bool>& stop) {
  if (enet_initialize() != 0) return Fail(Tr("Сеть не запустилась."), "ENet could not start");
  ENetAddress at{};
  if (enet_address_set_host_ip(&at, options.address.c_str()) != 0) {
    enet_deinitialize();
    return Fail(Tr("Нет такого адреса: ") + options.address, "bad address " + options.address);
  }
  at.port = options.port;
  ENetHost* host = enet_host_create(&at, static_cast<size_t>(options.limits.connections), 1, 0, 0);
  if (!host) {
    enet_deinitialize();
    return Fail(Tr("Порт ") + std::to_string(options.port) + Tr(" занят."),
                "cannot listen on " + options.address + ":" + std::to_string(options.port));
  }
  host->duplicatePeers = static_cast<size_t>(options.limits.connectionsPerAddress);
  host->maximumPacketSize = rooms::kMaxRelayPayload + 16;
  host->maximumWaitingData = 2 * rooms::kMaxRelayPayload;

  EnetWire wire(host, options);
  rooms::RoomHall hall(options.limits, SystemRandom, wire);
  Log log;
  const Clock::time_point start = Clock::now();
  auto now = [&] {
    return static_cast<uint64_t>(
               std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
                   .count()) +
           1;
  };
  std::fprintf(stderr, "vertushan-server: listening on %s:%u, at most %d rooms\n",
               options.address.c_str(), options.port, options.limits.rooms);
  uint64_t lastStats = now();
  Clock::time_point lastPass = Clock::now();
  StayTimes stays;
  while (!stop.load()) {
    // Every call of ENet's that reads the socket also goes over every connection twice, so the
    // packets are let gather for a moment (`gatherUs` after the last such pass),
    // and then all that came is served by one.
    enet_uint32 wait = ENET_SOCKET_WAIT_RECEIVE;
    enet_socket_wait(host->socket, &wait, 100);
    const Clock::time_point readable = Clock::now();
    std::this_thread::sleep_until(lastPass + std::chrono::microseconds(options.gatherUs));
    lastPass = Clock::now();
    ENetEvent ev;
    int packets = 0;
    // One read of the socket (up to 256 datagrams) and its events, then one send of what they
    // made: three passes over every connection in all.
    for (int got = enet_host_service(host, &ev, 0); got > 0;
         got = enet_host_check_events(host, &ev)) {
      packets += ev.type == ENET_EVENT_TYPE_RECEIVE;
      const int conn = static_cast<int>(ev.peer - host->peers);
      const uint64_t t = now();
      if (ev.type == ENET_EVENT_TYPE_CONNECT) {
        enet_peer_timeout(ev.peer, 0, 5000, 10000);
        // ENet would drop unsequenced packets when the round trip wavers; a relayed packet is
        // passed on as it came, and the game repeats its inputs itself. Both ends are told.
        enet_peer_throttle_configure(ev.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
        Outcome<> r = hall.Connected(conn, EndpointOf(ev.peer->address), t);
        if (!r) log.Line(t, r.Failure().reason);
      } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
        hall.Disconnected(conn, t);
      } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
        const bool reliable = (ev.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0;
        Outcome<> r = hall.Received(conn, {ev.packet->data, ev.packet->dataLength}, reliable, t);
        enet_packet_destroy(ev.packet);
        if (!r && options.verbose)
          log.Line(t, ToString(EndpointOf(ev.peer->address)) + ": " + r.Failure().reason);
      }
    }
    enet_host_flush(host);
    const Clock::time_point passEnd = Clock::now();
    if (packets > 0) stays.Add(passEnd - readable, packets);
    const uint64_t t = now();
    hall.Tick(t);  // its slow answers go out with the next pass
    if (options.statsSeconds > 0 &&
        t - lastStats >= static_cast<uint64_t>(options.statsSeconds) * 1000) {
      lastStats = t;
      const rooms::HallCounts& c = hall.Counts();
      std::fprintf(
          stderr,
          "rooms %d, connections %d; so far relayed %llu, refused %llu, dropped %llu, "
          "cut %llu, not queued %llu; time in the server p50 %.2f ms, p99 %.2f ms\n",
          c.rooms, c.connections, static_cast<unsigned long long>(c.relayed),
          static_cast<unsigned long long>(c.refused), static_cast<unsigned long long>(c.dropped),
          static_cast<unsigned long long>(c.cut), static_cast<unsigned long long>(wire.dropped),
          stays.PercentileMs(0.5), stays.PercentileMs(0.99));
      stays.Clear();
    }
  }
  std::fprintf(stderr, "vertushan-server: stopped\n");
  enet_host_destroy(host);
  enet_deinitialize();
  return {};
}

}  // namespace vt::server
