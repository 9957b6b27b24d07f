#pragma once
// The connection to the other machines, as the game session sees it: numbered connections,
// events, and bytes sent reliably (in order, never lost) or once (unsequenced, for what is
// repeated anyway). The host listens and every peer connects to it alone; the host passes on
// what one peer says to the others. Only bytes here: what they mean is the session's.
// Three kinds: ENet over UDP (net/enet_link.h), a room on a room server (net/room_link.h),
// and an in-memory one for tests (net/loopback_link.h).
#include <cstdint>
#include <string>
#include <vector>

namespace vt::net {

class Link {
 public:
  struct Event {
    enum class Type { Connected, Received, Disconnected } type = Type::Received;
    int peer = -1;  // the connection's number, stable while it lasts
    std::vector<uint8_t> data;
  };

  virtual ~Link() = default;

  // The next event, waiting at most waitMs for one. False when none came.
  virtual bool Poll(Event& e, uint32_t waitMs) = 0;
  virtual void Send(int peer, const std::vector<uint8_t>& bytes) = 0;
  // Sent once, unsequenced: it may be lost, or overtaken, and nothing waits for it.
  virtual void SendUnreliable(int peer, const std::vector<uint8_t>& bytes) = 0;
  // Sends what is queued now rather than at the next Poll.
  virtual void Flush() = 0;
  // Asks the peer to go, after what is queued for it; a Disconnected event follows.
  virtual void Close(int peer) = 0;
  // Drops the peer at once: one unreliable word that it is cut off, then nothing more.
  virtual void Drop(int peer) = 0;
  virtual uint32_t RoundTripMs(int peer) const = 0;
  // Bytes sent and received so far, the transport's own headers included.
  virtual uint64_t BytesSent() const = 0;
  virtual uint64_t BytesReceived() const = 0;
  // The port listened on (host) or connected from.
  virtual uint16_t Port() const = 0;
  // Why the way to the others is gone, for the player (Russian, UTF-8): a room refused or
  // closed by its server. "" while it is not, and always for a plain connection.
  virtual std::string Trouble() const { return {}; }
};

}  // namespace vt::net
