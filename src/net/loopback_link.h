#pragma once
// An in-memory network for tests of whole sessions: links meet by port number, and what one
// sends reaches the other at its next Poll, in order. Nothing touches a socket and nothing
// waits, so a test drives every machine from one thread, step by step.
#include <cstdint>
#include <memory>

#include "net/link.h"

namespace vt::net {

class LoopbackNetwork {
 public:
  LoopbackNetwork();
  ~LoopbackNetwork();
  LoopbackNetwork(const LoopbackNetwork&) = delete;
  LoopbackNetwork& operator=(const LoopbackNetwork&) = delete;

  // A host at `port` taking up to `peers` peers and one more, as ENet does; null when the
  // port is taken.
  std::unique_ptr<Link> Listen(uint16_t port, int peers);
  // A peer connecting to the host at `port`: both hear Connected at their next Poll. With
  // nobody there, or no place left, the peer hears Disconnected instead.
  std::unique_ptr<Link> Connect(uint16_t port);
  // Every n-th message sent unreliably is lost (0: none is).
  void LoseEvery(int n);
  // What is sent reaches the other end only after it has polled its inbox empty `polls`
  // more times (a trip of so many of its frames); 0: at its next Poll.
  void DelayBy(int polls);

  struct Wire;

 private:
  std::shared_ptr<Wire> wire_;
};

}  // namespace vt::net
