#pragma once
// The connection to the other machines, over ENet (reliable, sequenced delivery over UDP, and
// unsequenced datagrams for what is repeated anyway).
// The host listens and every peer connects to it alone; the host passes on what one peer
// says to the others. Only bytes here: what they mean is the game session's.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

namespace vt::net {

class Link {
 public:
  struct Event {
    enum class Type { Connected, Received, Disconnected } type = Type::Received;
    int peer = -1;  // the connection's number, stable while it lasts
    std::vector<uint8_t> data;
  };

  // Listens on every address at `port` for up to `peers` peers (one more is let in, to be
  // told it cannot join). Null with `error` set when the port cannot be had.
  static std::unique_ptr<Link> Listen(uint16_t port, int peers, std::string& error);
  // Starts connecting to a host; the Connected event says it answered.
  static std::unique_ptr<Link> Connect(const std::string& address, uint16_t port,
                                       std::string& error);
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // The next event, waiting at most waitMs for one. False when none came.
  bool Poll(Event& e, uint32_t waitMs);
  void Send(int peer, const std::vector<uint8_t>& bytes);
  // Sent once, unsequenced: it may be lost, or overtaken, and nothing waits for it.
  void SendUnreliable(int peer, const std::vector<uint8_t>& bytes);
  // Sends what is queued now rather than at the next Poll.
  void Flush();
  // Asks the peer to go, after what is queued for it; a Disconnected event follows.
  void Close(int peer);
  // Drops the peer at once: one unreliable word that it is cut off, then nothing more.
  void Drop(int peer);
  uint32_t RoundTripMs(int peer) const;
  // Bytes sent and received so far, ENet's headers included (not UDP's and IP's).
  uint64_t BytesSent() const;
  uint64_t BytesReceived() const;
  // The port listened on (host) or connected from.
  uint16_t Port() const;

 private:
  Link() = default;
  _ENetPeer* PeerAt(int peer) const;
  int NumberOf(const _ENetPeer* p) const;
  _ENetHost* host_ = nullptr;
};

// The machine's own addresses, for the host screen: IPv4, loopback last.
std::vector<std::string> LocalAddresses();

}  // namespace vt::net
