#pragma once
// The room server's rooms, without a socket: the program feeds it the connections' events
// and the time, and it answers through a `HallWire`. It keeps no game: it opens rooms, lets
// machines in by code, tells host and newcomer each other's address, and passes packets between
// the members of a room as they came. It trusts nobody: every packet goes through
// ReadToServer, every address is held to rates and counts, and whatever the hall holds is
// bounded by `HallLimits`.
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/outcome.h"
#include "rooms/room_code.h"
#include "rooms/room_wire.h"

namespace vt::rooms {

struct HallLimits {
  int rooms = 2048;         // open at once
  int connections = 4000;   // the program's peers (ENet numbers at most 4095)
  int roomsPerAddress = 4;  // a home behind one router may host a few
  int connectionsPerAddress = 32;
  int addresses = 16384;  // addresses remembered at once
  uint64_t roomLifetimeMs = 6ull * 3600 * 1000;
  uint64_t idleMs = 30'000;          // a connection in no room is cut after this long
  uint64_t wrongCodeDelayMs = 1000;  // a wrong or closed code is answered this late
  int wrongCodesPerMinute = 10;      // per address; beyond, every join is refused
  // Packets and bytes a second, and the burst allowed above them, of one connection (over
  // them it is cut) and of one address (over them its packets are dropped). A game sends
  // some 33 packets a second from each machine (the host to each peer), and a start of ~40 KB.
  double packetsPerSecond = 200, packetBurst = 400;
  double bytesPerSecond = 64 * 1024, byteBurst = 512 * 1024;
  double addressPacketsPerSecond = 1000, addressPacketBurst = 2000;
  double addressBytesPerSecond = 512 * 1024, addressByteBurst = 2048 * 1024;
  size_t rememberedCodes = 4096;  // closed rooms' codes answered as closed
};

// Where the hall's answers go: the program's ENet host, or a test's record.
class HallWire {
 public:
  virtual ~HallWire() = default;
  // `head` then `body` as one packet; reliable, or unsequenced as a relayed input came.
  virtual void Send(int conn, std::span<const uint8_t> head, std::span<const uint8_t> body,
                    bool reliable) = 0;
  // Cut off at once, with no more said.
  virtual void Cut(int conn) = 0;
};

struct HallCounts {
  int rooms = 0;
  int connections = 0;
  uint64_t relayed = 0;  // packets passed on
  uint64_t refused = 0;  // requests refused
  uint64_t dropped = 0;  // packets over the rates or malformed
  uint64_t cut = 0;      // connections cut for what they sent
};

class RoomHall {
 public:
  RoomHall(HallLimits limits, RandomBytes random, HallWire& wire);

  // A new connection from `from`. A failure means it was cut (too many of them).
  Outcome<> Connected(int conn, Endpoint from, uint64_t nowMs);
  // A packet of a connection. A failure says what was wrong with it, for the log; whether the
  // sender was refused, ignored or cut is the hall's business.
  Outcome<> Received(int conn, std::span<const uint8_t> bytes, bool reliable, uint64_t nowMs);
  void Disconnected(int conn, uint64_t nowMs);
  // Slow answers that are due, rooms that expire, idle connections cut, old counts forgotten.
  void Tick(uint64_t nowMs);

  const HallCounts& Counts() const { return counts_; }
  const HallLimits& Limits() const { return limits_; }

 private:
  struct Bucket {
    double tokens = 0;
    uint64_t lastMs = 0;
    bool started = false;
    bool Take(double amount, double rate, double burst, uint64_t nowMs);
  };
  struct Address {
    int connections = 0;
    int rooms = 0;
    uint64_t wrongSinceMs = 0;  // the minute wrong codes are counted in
    int wrongCodes = 0;
    Bucket packets, bytes;
    uint64_t lastSeenMs = 0;
  };
  struct Conn {
    Endpoint from;
    uint64_t serial = 0;  // tells a connection from a later one of the same number
    uint64_t sinceMs = 0;
    std::string room;  // "" while in none
    uint8_t member = 0;
    bool waiting = false;  // a slow answer is due
    Bucket packets, bytes;
  };
  struct Room {
    uint64_t openedMs = 0;
    uint32_t host = 0;  // the host's address, whose rooms it counts among
    int conn[kMaxMembers];
    Role role[kMaxMembers];
    uint32_t word[kMaxMembers];
  };
  struct SlowAnswer {
    uint64_t dueMs;
    int conn;
    uint64_t serial;
    Refusal refusal;
  };

  Outcome<> Open(int conn, Conn& c, uint64_t nowMs);
  Outcome<> Join(int conn, Conn& c, const Message& m, uint64_t nowMs);
  Outcome<> Relay(Conn& c, const Message& m, bool reliable);
  Failure Refuse(int conn, Refusal r, const std::string& reason);
  Failure CutFor(int conn, const std::string& reason);
  void Say(int conn, const Message& m);
  void CloseRoom(const std::string& code, Refusal why);
  void LeaveRoom(int conn, Conn& c);
  void Remember(const std::string& code);
  uint32_t Word();

  HallLimits limits_;
  RandomBytes random_;
  HallWire& wire_;
  HallCounts counts_;
  std::unordered_map<int, Conn> conns_;
  std::unordered_map<uint32_t, Address> addresses_;
  std::unordered_map<std::string, Room> rooms_;
  std::deque<std::string> closedOrder_;
  std::unordered_set<std::string> closed_;
  std::deque<SlowAnswer> slow_;  // in the order due: every one waits as long
  uint64_t lastSweepMs_ = 0;
  uint64_t lastNowMs_ = 0;
  uint64_t serials_ = 0;
};

}  // namespace vt::rooms
