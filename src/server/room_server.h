#pragma once
// The room server's program around its rooms (rooms/room_hall.h): an ENet host on one UDP
// port, the hall fed its events and the time, and its answers sent. Logs go to stderr, which
// the journal keeps when systemd runs it.
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/outcome.h"
#include "rooms/room_hall.h"

namespace vt::server {

struct ServerOptions {
  std::string address = "0.0.0.0";
  uint16_t port = rooms::kDefaultServerPort;
  rooms::HallLimits limits;
  // Bytes of packets waiting to go out (relayed or said) at most, all together and to one
  // connection: what a machine that stops acknowledging can make the server hold.
  size_t queuedBytes = 64u << 20;
  size_t queuedBytesPerConnection = 1u << 20;
  // Packets are let gather this long between two of ENet's passes over every connection:
  // longer costs delay, shorter the CPU time of the passes (docs/server.md, the load).
  uint32_t gatherUs = 1000;
  int statsSeconds = 300;  // a line of counts this often; 0 never
  bool verbose = false;    // every refusal and cut logged, not only the counts
};

// Serves until `stop` is set (checked every 100 ms at most). A failure when the address
// cannot be listened on.
Outcome<> Serve(const ServerOptions& options, const std::atomic<bool>& stop);

}  // namespace vt::server
