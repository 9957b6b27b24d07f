// vertushan-room-load: many games of four machines at once through one room server, every
// packet relayed, sent as a game sends its input: each peer one small packet to the host
// every 30 ms, the host one to each peer, unsequenced. Every packet carries the moment it
// was sent, so the receiver knows how long the server took to pass it on (both ends are this
// process, on one clock). Prints the delays' percentiles and the server's CPU time.
//   vertushan-room-load --server 127.0.0.1:PORT --games N [--seconds S] [--server-pid PID]
// The server must let one address hold that many rooms and connections (docs/server.md,
// "Measuring the load").
#include <enet/enet.h>
#include <sys/epoll.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <queue>
#include <string>
#include <vector>

#include "engine/le_bytes.h"
#include "net/room_client.h"
#include "rooms/room_wire.h"

namespace {

using Clock = std::chrono::steady_clock;
// Also the stride of machines_: machine i plays in game i / 4, and the one with i % 4 == 0 opens
// that game's room.
constexpr int kMachines = 4;
constexpr int64_t kFrameNs = 30'000'000;
constexpr size_t kInputBytes = 24;  // a frame's inputs as a game sends them, repeats and all

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

struct Machine {
  ENetHost* host = nullptr;
  ENetPeer* server = nullptr;
  int game = 0;
  int member = -1;  // 0 the host
  bool up = false;
  int64_t nextNs = 0;
  uint32_t frame = 0;
};

// A histogram, so memory stays fixed however many packets arrive. The last bucket also takes
// everything slower than 1 s.
struct Delays {
  std::vector<uint32_t> buckets = std::vector<uint32_t>(100'000);  // 10 µs each, to 1 s
  uint64_t count = 0;
  void Add(int64_t ns) {
    // 2,345,678 ns goes to bucket 234; a negative delay counts as 0.
    const size_t b = std::min<size_t>(static_cast<size_t>(std::max<int64_t>(ns, 0) / 10'000),
                                      buckets.size() - 1);
    ++buckets[b];
    ++count;
  }
  // Walks up the buckets until more than p of the samples are behind it and gives that bucket's
  // upper edge: with 1000 samples, p 0.99 finds the 991st, and bucket 234 reads as 2.35 ms.
  // Without samples it gives 1000.
  double PercentileMs(double p) const {
    const uint64_t want = static_cast<uint64_t>(p * static_cast<double>(count));
    uint64_t seen = 0;
    for (size_t b = 0; b < buckets.size(); ++b) {
      seen += buckets[b];
      if (seen > want) return static_cast<double>(b + 1) * 0.01;
    }
    return 1000;
  }
};

double ServerCpuSeconds(int pid) {
  if (pid <= 0) return 0;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), {});
  // The process name stands in parentheses and may itself hold spaces or a ')', so fields are
  // counted from the last one.
  const size_t close = s.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  size_t at = close + 2;
  while (at < s.size()) {
    const size_t sp = s.find(' ', at);
    fields.push_back(s.substr(at, sp - at));
    if (sp == std::string::npos) break;
    at = sp + 1;
  }
  // utime and stime are the 14th and 15th fields, the 12th and 13th after the name.
  if (fields.size() < 13) return 0;
  // Both are in clock ticks, taken here as 100 a second: 250 and 50 ticks make 3 s.
  return (std::stod(fields[11]) + std::stod(fields[12])) / 100.0;
}

// Drives every machine from one thread, with no locks. The calls must come in the order Seat,
// Play, Report: Play addresses packets by the member numbers Seat waits for, and Report reads the
// marks Play leaves.
class Load {
 public:
  Load(ENetAddress server, int games, int serverPid)
      : server_(server), machines_(games * kMachines), serverPid_(serverPid) {
    epoll_ = epoll_create1(0);
    for (size_t i = 0; i < machines_.size(); ++i) {
      Machine& m = machines_[i];
      m.game = static_cast<int>(i) / kMachines;
      m.host = enet_host_create(nullptr, 1, 1, 0, 0);
      if (!m.host) {
        std::fprintf(stderr, "no socket for machine %zu\n", i);
        std::exit(1);
      }
      epoll_event ev{};
      ev.events = EPOLLIN;
      // The index comes back with the event, which is how Serve finds the machine whose socket is
      // ready.
      ev.data.u64 = i;
      epoll_ctl(epoll_, EPOLL_CTL_ADD, m.host->socket, &ev);
    }
    codes_.resize(static_cast<size_t>(games));
  }

  // Opens every room, joins three peers to each; false if not all are in within `seconds`.
  bool Seat(double seconds) {
    const int64_t until = NowNs() + static_cast<int64_t>(seconds * 1e9);
    // Only the hosts connect here. A game's other three follow from Take once the server has told
    // the room's code, since they cannot join without it.
    for (size_t i = 0; i < machines_.size(); i += kMachines) Connect(i);
    while (NowNs() < until) {
      Serve(10);
      if (seated_ == static_cast<int>(machines_.size())) return true;
    }
    std::fprintf(stderr, "seated %d of %zu machines\n", seated_, machines_.size());
    return false;
  }

  // Plays for `seconds`, the delays counted after the first `warmSeconds`.
  void Play(double seconds, double warmSeconds) {
    const int64_t start = NowNs();
    for (size_t i = 0; i < machines_.size(); ++i) {
      // Spreads the first sends over one 30 ms frame, so the machines do not all send at once:
      // machine 1 starts at 7.919 ms, machine 4 at 31.676 - 30 = 1.676 ms.
      machines_[i].nextNs = start + static_cast<int64_t>((i * 7919) % 30'000) * 1000;
      due_.push({machines_[i].nextNs, i});
    }
    const int64_t warm = start + static_cast<int64_t>(warmSeconds * 1e9);
    const int64_t until = start + static_cast<int64_t>(seconds * 1e9);
    bool counting = false;
    while (NowNs() < until) {
      // Drops what the warm-up gathered and starts packets, clock and CPU time afresh together, so
      // that Report's rates share one span.
      if (!counting && NowNs() >= warm) {
        counting = true;
        delays_ = Delays{};
        sent_ = 0;
        countFrom_ = NowNs();
        cpuFrom_ = ServerCpuSeconds(serverPid_);
      }
      const int64_t now = NowNs();
      while (!due_.empty() && due_.top().first <= now) {
        const size_t i = due_.top().second;
        due_.pop();
        SendFrame(machines_[i], now);
        // Counted from the time due, not from now, so a late loop catches up and the rate holds:
        // 70 ms behind, a machine sends the frames due at 0, 30 and 60 ms.
        machines_[i].nextNs += kFrameNs;
        due_.push({machines_[i].nextNs, i});
      }
      const int64_t next = due_.empty() ? now + 1'000'000 : due_.top().first;
      // Sleeps until the next send is due, rounded down to whole milliseconds. Under 1 ms the wait
      // is 0 and the loop polls, rather than sending late.
      Serve(static_cast<int>(std::max<int64_t>(0, (next - NowNs()) / 1'000'000)));
    }
    countTo_ = NowNs();
    cpuTo_ = ServerCpuSeconds(serverPid_);
  }

  void Report(int games) const {
    const double cpu = cpuTo_ - cpuFrom_;
    const double span = static_cast<double>(countTo_ - countFrom_) / 1e9;
    std::printf(
        "games %d: relayed %.0f packets/s, received %.2f%% of those sent; one-way delay "
        "p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms; server CPU %.0f%% of a core\n",
        games, static_cast<double>(delays_.count) / span,
        sent_ ? 100.0 * static_cast<double>(delays_.count) / static_cast<double>(sent_) : 0.0,
        delays_.PercentileMs(0.5), delays_.PercentileMs(0.99), delays_.PercentileMs(0.999),
        cpu / span * 100);
  }

 private:
  void Connect(size_t i) {
    Machine& m = machines_[i];
    m.server = enet_host_connect(m.host, &server_, 1, 0);
    enet_host_flush(m.host);
  }

  void Say(Machine& m, const vt::rooms::Message& msg) {
    const std::vector<uint8_t> bytes = vt::rooms::Encode(msg);
    enet_peer_send(m.server, 0,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(m.host);
  }

  // In each frame a game's host sends three packets and its three peers one each, so 6 per 30 ms,
  // or 200 a second for every game. The stamp is taken before the send loop in Play, so time spent
  // queueing here counts as delay too.
  void SendFrame(Machine& m, int64_t now) {
    uint8_t packet[vt::rooms::kRelayHead + kInputBytes] = {};
    packet[0] = static_cast<uint8_t>(vt::rooms::Kind::Relay);
    std::vector<uint8_t> body;
    vt::LeWriter w(body);
    w.U64(static_cast<uint64_t>(now));
    w.U32(m.frame++);
    // The time and the frame number fill the first 12 of the 24 bytes; the rest stay zero and only
    // bring the packet to its size.
    std::memcpy(packet + vt::rooms::kRelayHead, body.data(), body.size());
    // Peers to the host; the host to every peer.
    for (int to = 0; to < kMachines; ++to) {
      if (to == m.member || (m.member != 0 && to != 0)) continue;
      // The one buffer can be readdressed for each receiver because enet_packet_create copies the
      // bytes.
      packet[1] = static_cast<uint8_t>(to);
      enet_peer_send(m.server, 0,
                     enet_packet_create(packet, sizeof packet, ENET_PACKET_FLAG_UNSEQUENCED));
      ++sent_;
    }
    enet_host_flush(m.host);
  }

  void Serve(int waitMs) {
    epoll_event ready[256];
    const int n = epoll_wait(epoll_, ready, 256, waitMs);
    // At most 256 sockets are served in a call; the others stay ready and show up in the next one.
    // A failed wait gives -1 and skips the loop.
    for (int k = 0; k < n; ++k) Service(ready[k].data.u64);
    // Every machine every 100 ms, ready or not: ENet sends again what was lost from there.
    const int64_t now = NowNs();
    if (now - sweptNs_ < 10'000'000) return;
    sweptNs_ = now;
    // A tenth of the machines, plus one, every 10 ms or more; sweep_ carries on where the last
    // slice ended. With 40 machines a slice is 5, and 8 slices go round.
    const size_t slice = machines_.size() / 10 + 1;
    for (size_t k = 0; k < slice; ++k) Service(sweep_++ % machines_.size());
  }

  void Service(size_t i) {
    Machine& m = machines_[i];
    ENetEvent ev;
    while (enet_host_service(m.host, &ev, 0) > 0) Take(m, i, ev);
  }

  // A received packet belongs to this code and is freed at the end, so no branch after the type
  // check may return early.
  void Take(Machine& m, size_t index, const ENetEvent& ev) {
    if (ev.type == ENET_EVENT_TYPE_CONNECT) {
      const bool host = index % kMachines == 0;
      vt::rooms::Message msg;
      if (host) {
        msg.kind = vt::rooms::Kind::Open;
        Say(m, msg);
      }
      if (!host && !codes_[static_cast<size_t>(m.game)].empty()) {
        msg.kind = vt::rooms::Kind::Join;
        msg.code = codes_[static_cast<size_t>(m.game)];
        Say(m, msg);
      }
      return;
    }
    if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
      std::fprintf(stderr, "machine %zu cut off\n", index);
      return;
    }
    if (ev.type != ENET_EVENT_TYPE_RECEIVE) return;
    const vt::Outcome<vt::rooms::Message> msg =
        vt::rooms::ReadFromServer({ev.packet->data, ev.packet->dataLength});
    if (msg && msg->kind == vt::rooms::Kind::Opened) {
      m.member = 0;
      ++seated_;
      // The code must be stored before the peers connect: their connect event looks it up here to
      // send the join.
      codes_[static_cast<size_t>(m.game)] = msg->code;
      for (int j = 1; j < kMachines; ++j) Connect(index + static_cast<size_t>(j));
    } else if (msg && msg->kind == vt::rooms::Kind::Joined) {
      m.member = msg->member;
      ++seated_;
    } else if (msg && msg->kind == vt::rooms::Kind::Relayed && msg->payload.size() >= 8) {
      // The payload starts with the sender's stamp, hence the 8 bytes asked for above.
      vt::LeReader r(msg->payload.data(), msg->payload.size());
      delays_.Add(NowNs() - static_cast<int64_t>(r.U64()));
    } else if (!msg || msg->kind == vt::rooms::Kind::Refused) {
      std::fprintf(stderr, "machine %zu: %s\n", index,
                   msg ? vt::rooms::RefusalFailure(msg->refusal).reason.c_str()
                       : msg.Failure().reason.c_str());
    }
    enet_packet_destroy(ev.packet);
  }

  ENetAddress server_;
  std::vector<Machine> machines_;
  std::vector<std::string> codes_;
  int epoll_ = -1;
  int seated_ = 0;
  size_t sweep_ = 0;
  int64_t sweptNs_ = 0;
  Delays delays_;
  uint64_t sent_ = 0;
  int64_t countFrom_ = 0, countTo_ = 0;
  int serverPid_ = 0;
  double cpuFrom_ = 0, cpuTo_ = 0;
  // Earliest time on top, by std::greater. Each machine has one entry, taken out and put back with
  // its next time at every send.
  std::priority_queue<std::pair<int64_t, size_t>, std::vector<std::pair<int64_t, size_t>>,
                      std::greater<>>
      due_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string server;
  int games = 10, pid = 0;
  double seconds = 20;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--server")
      server = argv[i + 1];
    else if (a == "--games")
      games = std::stoi(argv[i + 1]);
    else if (a == "--seconds")
      seconds = std::stod(argv[i + 1]);
    else if (a == "--server-pid")
      pid = std::stoi(argv[i + 1]);
  }
  const vt::Outcome<vt::net::ServerAddress> at = vt::net::ParseServerAddress(server);
  if (!at || games < 1) {
    std::fprintf(stderr,
                 "usage: vertushan-room-load --server HOST[:PORT] --games N [--seconds S] "
                 "[--server-pid PID]\n");
    return 2;
  }
  if (enet_initialize() != 0) return 1;
  ENetAddress address{};
  if (enet_address_set_host(&address, at->host.c_str()) != 0) return 1;
  address.port = at->port;
  // A socket for every machine.
  rlimit files{};
  // Must come before Load, whose constructor opens all the sockets: 1000 games need 4000. The soft
  // limit can go up to the hard one without privileges.
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  Load load(address, games, pid);
  if (!load.Seat(60)) return 1;
  // Three seconds of warm-up are added, so the counted part lasts the seconds asked for.
  load.Play(seconds + 3, 3);
  load.Report(games);
  return 0;
}
