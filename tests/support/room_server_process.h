/*
 * Picks a free port, starts the server on it with any extra arguments, and ends the process when
 * the object goes. The constructor returns as soon as the process is spawned, without waiting for
 * it to open its port.
 */
#pragma once
// vertushan-server as a process of its own on 127.0.0.1 and a free port, for the tests of
// rooms; stopped with the test.
#include <arpa/inet.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/room_client.h"

extern char** environ;

namespace vt::testing {

// A UDP port free on loopback now.
inline uint16_t FreeUdpPort() {
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  // Closed before returning so that the server can bind the same port.
  close(s);
  return ntohs(a.sin_port);
}

class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> extra = {}) : port_(FreeUdpPort()) {
    std::vector<std::string> args = {VERTUSHAN_SERVER,      "--address", "127.0.0.1", "--port",
                                     std::to_string(port_), "--stats",   "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which must stay unchanged until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, VERTUSHAN_SERVER, nullptr, nullptr, argv.data(), environ) != 0)
      pid_ = -1;
  }
  ~ServerProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  // A copy would signal and wait for the same process a second time.
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  // With WNOHANG, waitpid gives 0 only while the child is still running.
  bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  net::ServerAddress Address() const { return {"127.0.0.1", port_}; }
  std::string Text() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  uint16_t port_;
  pid_t pid_ = -1;
};

}  // namespace vt::testing
