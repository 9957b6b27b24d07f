#pragma once
// The link over ENet: reliable, sequenced delivery over UDP, and unsequenced datagrams for
// what is repeated anyway. A peer silent for 5 s is gone.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/outcome.h"
#include "net/link.h"

struct _ENetHost;
struct _ENetPeer;

namespace vt::net {

class EnetLink final : public Link {
 public:
  // Listens on every address at `port` for up to `peers` peers (one more is let in, to be
  // told it cannot join).
  static Outcome<std::unique_ptr<Link>> Listen(uint16_t port, int peers);
  // Starts connecting to a host; the Connected event says it answered.
  static Outcome<std::unique_ptr<Link>> Connect(const std::string& address, uint16_t port);
  ~EnetLink() override;
  EnetLink(const EnetLink&) = delete;
  EnetLink& operator=(const EnetLink&) = delete;

  bool Poll(Event& e, uint32_t waitMs) override;
  void Send(int peer, const std::vector<uint8_t>& bytes) override;
  void SendUnreliable(int peer, const std::vector<uint8_t>& bytes) override;
  void Flush() override;
  void Close(int peer) override;
  void Drop(int peer) override;
  uint32_t RoundTripMs(int peer) const override;
  // ENet's headers included (not UDP's and IP's).
  uint64_t BytesSent() const override;
  uint64_t BytesReceived() const override;
  uint16_t Port() const override;

 private:
  EnetLink() = default;
  _ENetPeer* PeerAt(int peer) const;
  int NumberOf(const _ENetPeer* p) const;
  _ENetHost* host_ = nullptr;
};

// The machine's own addresses, for the host screen: IPv4, loopback last.
std::vector<std::string> LocalAddresses();

// ENet started once for the whole program (and stopped at its exit); false when it cannot.
bool EnetStarted();

}  // namespace vt::net
