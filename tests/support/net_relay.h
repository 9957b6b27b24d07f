/*
 * One background thread does the forwarding: it polls the listening socket and a socket per
 * client, queues the datagrams that survive the loss draw by the time they fall due, and sends
 * those whose time has come. The constructor binds the listening socket and reads back its port
 * before the thread starts, so Port() is ready at once. While the thread runs, the queue, the
 * client map and the random generator belong to it alone. The counters are atomic, so a test may
 * read them during play.
 */
#pragma once
// A UDP relay between a network game's peers and its host, on loopback only: it holds each
// datagram back 25..75 ms each way (so 50..150 ms a round trip, in no fixed order) and loses
// one in twenty. A peer connects to the relay's port; the relay speaks to the host from a
// socket of its own for each peer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <queue>
#include <random>
#include <thread>
#include <vector>

namespace vt::testing {

class UdpRelay {
 public:
  struct Shape {
    int minDelayMs = 25, maxDelayMs = 75;  // each way
    int lossPercent = 5;
  };

  UdpRelay(uint16_t hostPort, uint32_t seed) : UdpRelay(hostPort, seed, 25, 75, 5) {}
  UdpRelay(uint16_t hostPort, uint32_t seed, int minDelayMs, int maxDelayMs, int lossPercent)
      : random_(seed) {
    shape_ = {minDelayMs, maxDelayMs, lossPercent};
    host_ = Loopback(hostPort);
    // Port 0 lets the system pick a free one; getsockname below reads back which.
    listen_ = Bound(0);
    sockaddr_in me{};
    socklen_t len = sizeof me;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&me), &len);
    port_ = ntohs(me.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~UdpRelay() {
    // The thread must be joined before the sockets close, since it polls and sends on them until
    // it sees the flag.
    stop_ = true;
    thread_.join();
    close(listen_);
    for (auto& [key, up] : upstream_) close(up.fd);
  }
  uint16_t Port() const { return port_; }
  // Datagrams and their bytes passed from the peer to the host and back (lost ones left out).
  uint64_t UpDatagrams() const { return upDatagrams_; }
  uint64_t UpBytes() const { return upBytes_; }
  uint64_t DownDatagrams() const { return downDatagrams_; }
  uint64_t DownBytes() const { return downBytes_; }

 private:
  using Clock = std::chrono::steady_clock;
  // An fd of -1 marks an entry that operator[] has just made for a new client.
  struct Upstream {
    int fd = -1;
    sockaddr_in client{};
  };
  struct Held {
    Clock::time_point due;
    int fd;
    sockaddr_in to;
    std::vector<uint8_t> bytes;
    // With std::greater this puts the earliest due time on top. A datagram held 25 ms thus
    // overtakes one that came 10 ms before it and is held 75.
    bool operator>(const Held& o) const { return due > o.due; }
  };

  static sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
  }
  static int Bound(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in a = Loopback(port);
    bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    return fd;
  }

  // `fd` is the socket the datagram will leave by, which later also tells its direction. The bytes
  // are copied because Run reuses its buffer for the next read.
  void Hold(int fd, const sockaddr_in& to, const uint8_t* data, size_t n) {
    // The draw is 0..99, so a loss of 5 drops on 0..4, 0 drops nothing and 100 drops everything.
    if (static_cast<int>(random_() % 100) < shape_.lossPercent) return;
    // The 1 makes the upper bound reachable: 25 and 75 give a span of 51, so 0..50 is added to 25.
    // The maximum must not be below the minimum.
    const int span = shape_.maxDelayMs - shape_.minDelayMs + 1;
    const int delay = shape_.minDelayMs + static_cast<int>(random_() % static_cast<uint32_t>(span));
    held_.push({Clock::now() + std::chrono::milliseconds(delay), fd, to,
                std::vector<uint8_t>(data, data + n)});
  }

  void Run() {
    std::vector<uint8_t> buffer(65536);
    while (!stop_) {
      std::vector<pollfd> fds{{listen_, POLLIN, 0}};
      for (auto& [key, up] : upstream_) fds.push_back({up.fd, POLLIN, 0});
      // The 2 ms timeout keeps held datagrams moving when nothing arrives, and lets the loop
      // notice the stop flag.
      poll(fds.data(), fds.size(), 2);
      for (const pollfd& p : fds) {
        if (!(p.revents & POLLIN)) continue;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(p.fd, buffer.data(), buffer.size(), 0,
                                   reinterpret_cast<sockaddr*>(&from), &len);
        if (n <= 0) continue;
        if (p.fd == listen_) {
          // Address above, port in the low 16 bits. Both stay in network byte order, as the key
          // only has to tell clients apart.
          const uint64_t key = (uint64_t{from.sin_addr.s_addr} << 16) | from.sin_port;
          Upstream& up = upstream_[key];
          if (up.fd < 0) {
            up.fd = Bound(0);
            up.client = from;
          }
          Hold(up.fd, host_, buffer.data(), static_cast<size_t>(n));
        } else {
          for (auto& [key, up] : upstream_) {
            // Replies leave by the listening socket, so the peer sees them come from the port it
            // sent to.
            if (up.fd == p.fd) Hold(listen_, up.client, buffer.data(), static_cast<size_t>(n));
          }
        }
      }
      const auto now = Clock::now();
      while (!held_.empty() && held_.top().due <= now) {
        const Held& h = held_.top();
        sendto(h.fd, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&h.to),
               sizeof h.to);
        const bool up = h.fd != listen_;
        (up ? upDatagrams_ : downDatagrams_)++;
        (up ? upBytes_ : downBytes_) += h.bytes.size();
        // Popped last, because `h` refers to the top element until here.
        held_.pop();
      }
    }
  }

  Shape shape_;
  std::mt19937 random_;
  sockaddr_in host_{};
  int listen_ = -1;
  uint16_t port_ = 0;
  std::map<uint64_t, Upstream> upstream_;
  std::priority_queue<Held, std::vector<Held>, std::greater<Held>> held_;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> upDatagrams_{0}, upBytes_{0}, downDatagrams_{0}, downBytes_{0};
  std::thread thread_;
};

}  // namespace vt::testing
