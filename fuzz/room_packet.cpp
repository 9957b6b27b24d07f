// libFuzzer target: the room server's reader of packets, then its rooms fed a run of them.
// The whole input is first read as one packet, as the server reads one and as a machine reads
// one from the server: what reads must write back to the same bytes. Then it is a run of
// packets from four connections into a hall where connection 0 hosts a room and 1 has joined
// it: each packet a head byte (bits 0-1 the connection, bit 2 reliable, bits 3-7 tenths of a
// second passing first), a length byte (0: the connection goes and comes back) and its bytes.
// Whatever the hall says must read as a machine reads it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "rooms/room_hall.h"

namespace {

using namespace vt::rooms;

class CheckedWire : public HallWire {
 public:
  void Send(int, std::span<const uint8_t> head, std::span<const uint8_t> body, bool) override {
    std::vector<uint8_t> bytes(head.begin(), head.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    const vt::Outcome<Message> m = ReadFromServer(bytes);
    if (!m) std::abort();  // the hall said something no machine can read
    if (m->kind == Kind::Opened) code = m->code;
  }
  void Cut(int) override {}
  std::string code;
};

void Counter(uint8_t* out, size_t n) {
  static uint32_t state = 1;
  for (size_t i = 0; i < n; ++i)
    out[i] = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 16);
}

bool SameBytes(const std::vector<uint8_t>& a, const uint8_t* data, size_t size) {
  return a.size() == size && std::equal(a.begin(), a.end(), data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vt::Outcome<Message> toServer = ReadToServer({data, size});
  if (toServer && toServer->version == kWireVersion && !SameBytes(Encode(*toServer), data, size))
    std::abort();
  const vt::Outcome<Message> fromServer = ReadFromServer({data, size});
  if (fromServer && !SameBytes(Encode(*fromServer), data, size)) std::abort();

  CheckedWire wire;
  HallLimits limits;
  limits.wrongCodeDelayMs = 300;
  limits.roomLifetimeMs = 20'000;
  RoomHall hall(limits, Counter, wire);
  uint64_t now = 1;
  for (int c = 0; c < 4; ++c)
    hall.Connected(c, Endpoint{0xC6336400u + static_cast<uint32_t>(c), 1}, now);
  Message open;
  open.kind = Kind::Open;
  hall.Received(0, Encode(open), true, now);
  Message join;
  join.kind = Kind::Join;
  join.code = wire.code;
  hall.Received(1, Encode(join), true, now);

  size_t at = 0;
  while (at + 2 <= size) {
    const uint8_t head = data[at], length = data[at + 1];
    at += 2;
    const int conn = head & 3;
    now += (head >> 3) * 100ull;
    hall.Tick(now);
    if (length == 0) {
      hall.Disconnected(conn, now);
      hall.Connected(conn, Endpoint{0xC6336400u + static_cast<uint32_t>(conn), 2}, now);
      continue;
    }
    const size_t n = std::min<size_t>(length, size - at);
    hall.Received(conn, {data + at, n}, (head & 4) != 0, now);
    at += n;
  }
  hall.Tick(now + 60'000);
  return 0;
}
