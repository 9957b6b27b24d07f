/*
 * Asks for games and answers such questions over one non-blocking UDP socket. Answer binds it to
 * the discovery port and makes the object a host; Ask opens it on first use and sends the
 * question. Either way nothing is received until Serve is called, so the owner must call it
 * repeatedly; a seeker's results gather in found_.
 */
#include "net/discovery.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>

namespace vt::net {
namespace {

constexpr char kQuestion[] = "VTNT?";
constexpr char kAnswer[] = "VTNT!";
// Length without the terminating NUL, which is never sent.
constexpr size_t kTag = 5;

}  // namespace

Discovery::~Discovery() {
  if (socket_ != -1) enet_socket_destroy(static_cast<ENetSocket>(socket_));
}

bool Discovery::Open(uint16_t port, bool broadcast) {
  const ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  if (s == ENET_SOCKET_NULL) return false;
  ENetAddress at{};
  at.host = ENET_HOST_ANY;
  at.port = port;
  enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1);
  if (broadcast) enet_socket_set_option(s, ENET_SOCKOPT_BROADCAST, 1);
  if (enet_socket_bind(s, &at) != 0) {
    enet_socket_destroy(s);
    return false;
  }
  // Stored only once bound, so a failed Open leaves socket_ unchanged.
  socket_ = static_cast<intptr_t>(s);
  return true;
}

namespace {
uint16_t discoveryPort = kDiscoveryPort;
}  // namespace

void SetDiscoveryPort(uint16_t port) {
  discoveryPort = port;
}
uint16_t DiscoveryPort() {
  return discoveryPort;
}

bool Discovery::Answer(uint16_t gamePort) {
  gamePort_ = gamePort;
  answering_ = Open(DiscoveryPort(), false);
  return answering_;
}

bool Discovery::Ask(const std::string& target) {
  // Port 0 lets the system pick a free port; later questions reuse this socket, where the answers
  // arrive.
  if (socket_ == -1 && !Open(0, true)) return false;
  ENetAddress to{};
  if (target == "255.255.255.255") {
    to.host = ENET_HOST_BROADCAST;
  } else if (enet_address_set_host_ip(&to, target.c_str()) != 0) {
    return false;
  }
  to.port = DiscoveryPort();
  ENetBuffer b;
  b.data = const_cast<char*>(kQuestion);
  b.dataLength = kTag;
  return enet_socket_send(static_cast<ENetSocket>(socket_), &to, &b, 1) > 0;
}

void Discovery::Serve() {
  if (socket_ == -1) return;
  uint8_t data[64];
  // At most 32 datagrams a call, so a flood cannot hold up the caller.
  for (int n = 0; n < 32; ++n) {
    ENetAddress from{};
    ENetBuffer b;
    b.data = data;
    b.dataLength = sizeof data;
    const int got = enet_socket_receive(static_cast<ENetSocket>(socket_), &from, &b, 1);
    if (got <= 0) return;
    if (answering_ && got == static_cast<int>(kTag) && std::memcmp(data, kQuestion, kTag) == 0) {
      uint8_t answer[kTag + 2];
      std::memcpy(answer, kAnswer, kTag);
      // Low byte first whatever the machine's byte order: port 5000 goes as 136, 19 and is read
      // back as 136 + 19 * 256.
      answer[kTag] = static_cast<uint8_t>(gamePort_);
      answer[kTag + 1] = static_cast<uint8_t>(gamePort_ >> 8);
      ENetBuffer out;
      out.data = answer;
      out.dataLength = sizeof answer;
      enet_socket_send(static_cast<ENetSocket>(socket_), &from, &out, 1);
    } else if (!answering_ && got == static_cast<int>(kTag + 2) &&
               std::memcmp(data, kAnswer, kTag) == 0) {
      const uint16_t port = static_cast<uint16_t>(data[kTag] | data[kTag + 1] << 8);
      char ip[64] = {};
      if (enet_address_get_host_ip(&from, ip, sizeof ip) != 0 || port == 0) continue;
      // One line a machine, whatever it answers: a machine cannot crowd the others out.
      const std::string host = std::string(ip) + ":";
      const bool known = std::any_of(found_.begin(), found_.end(), [&](const std::string& f) {
        return f.compare(0, host.size(), host) == 0;
      });
      if (!known && found_.size() < kMaxFound) found_.push_back(host + std::to_string(port));
    }
  }
}

}  // namespace vt::net
