#pragma once
// Finding games on the local network: a host answers a broadcast question on the discovery
// port with its game's port; a machine looking for games asks and gathers the answers. Plain
// ENet sockets (UDP), no connection.
#include <cstdint>
#include <string>
#include <vector>

namespace vt::net {

inline constexpr uint16_t kDiscoveryPort = 27961;

// The port questions go to and hosts answer on: kDiscoveryPort unless the program sets
// another. The tests give each of their games its own, so that games of two tests running at
// once never answer each other's questions or take each other's port.
void SetDiscoveryPort(uint16_t port);
uint16_t DiscoveryPort();

class Discovery {
 public:
  Discovery() = default;
  ~Discovery();
  Discovery(const Discovery&) = delete;
  Discovery& operator=(const Discovery&) = delete;

  // Host: answers questions for a game at `gamePort`. False when the discovery port is taken
  // (another game hosted on this machine): the game is then found by its address only.
  bool Answer(uint16_t gamePort);
  // Seeker: asks `target` (the broadcast address, or one machine) at the discovery port.
  bool Ask(const std::string& target);
  // Answers questions or gathers answers, without waiting.
  void Serve();
  // The games found, "ADDRESS:PORT", in the order they answered: one for each machine that
  // answered (its first answer), at most kMaxFound.
  const std::vector<std::string>& Found() const { return found_; }
  static constexpr size_t kMaxFound = 64;

 private:
  bool Open(uint16_t port, bool broadcast);
  intptr_t socket_ = -1;
  bool answering_ = false;
  uint16_t gamePort_ = 0;
  std::vector<std::string> found_;
};

}  // namespace vt::net
