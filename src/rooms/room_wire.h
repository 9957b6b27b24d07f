#pragma once
// What the room server and the game's machines say to each other. Every message is one ENet
// packet: a kind byte, then its fields, little-endian. A machine opens a room and is its host
// (member 0); others join it by its code, learn the host's public address (and the host
// theirs) to meet directly, and may pass packets to each other through the server.
//
// Every packet that reaches the server is read by ReadToServer, every one that reaches a
// machine from the server by ReadFromServer: size, kind, ranges, nothing left over.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/outcome.h"

namespace vt::rooms {

inline constexpr uint8_t kWireVersion = 1;
inline constexpr uint16_t kDefaultServerPort = 27970;
inline constexpr size_t kCodeLength = 5;
inline constexpr int kMaxMembers = 8;  // the host and seven others
inline constexpr int kMaxPlayers = 4;  // the host and three peers; the rest watch
// The biggest packet passed on: a game's start (its whole play state) with room to spare.
inline constexpr size_t kMaxRelayPayload = 256 * 1024;

// An IPv4 address as its four numbers (a.b.c.d is a << 24 | ... | d) and a port.
struct Endpoint {
  uint32_t ipv4 = 0;
  uint16_t port = 0;
  bool operator==(const Endpoint&) const = default;
};
std::string ToString(const Endpoint& e);

enum class Kind : uint8_t {
  Open = 1,      // machine -> server: a room for me, I am its host
  Join = 2,      // machine -> server: the room of this code, as a player or to watch
  Relay = 3,     // machine -> server: pass these bytes to a member of my room
  Opened = 65,   // server -> host: your room's code
  Joined = 66,   // server -> newcomer: your member number, the host's address and the word
  Arrived = 67,  // server -> host: a newcomer, its address and the word
  Relayed = 68,  // server -> member: bytes from a member, as they came
  Left = 69,     // server -> members: a member is gone
  Refused = 70,  // server -> machine: not done, and why
  Closed = 71,   // server -> members: the room is no more, and why
};

enum class Role : uint8_t { Player = 0, Spectator = 1 };

enum class Refusal : uint8_t {
  BadPacket = 1,
  Version = 2,
  WrongCode = 3,
  Expired = 4,
  RoomFull = 5,
  TooManyRooms = 6,
  ServerFull = 7,
  TooFast = 8,
  AlreadyInRoom = 9,
  HostLeft = 10,
};
inline constexpr uint8_t kLastRefusal = 10;

// One message. Which fields count depends on the kind; `payload` points into the packet it
// was read from (or the bytes to send) and lives no longer than they do.
struct Message {
  Kind kind = Kind::Open;
  uint8_t version = kWireVersion;        // Open, Join
  std::string code;                      // Join, Opened
  Role role = Role::Player;              // Join, Joined, Arrived
  uint8_t member = 0;                    // Joined (own), Arrived, Left, Relay (to), Relayed (from)
  Endpoint endpoint;                     // Joined (the host's), Arrived (the newcomer's)
  uint32_t word = 0;                     // Joined, Arrived: what a direct connection carries
  Refusal refusal = Refusal::BadPacket;  // Refused, Closed
  std::span<const uint8_t> payload;      // Relay, Relayed
};

std::vector<uint8_t> Encode(const Message& m);
// The head of a Relayed message; the payload follows it as it came.
inline constexpr size_t kRelayHead = 2;

Outcome<Message> ReadToServer(std::span<const uint8_t> bytes);
Outcome<Message> ReadFromServer(std::span<const uint8_t> bytes);

// What the player is told for a refusal (Russian) and the log (English).
Failure RefusalFailure(Refusal r);

}  // namespace vt::rooms
