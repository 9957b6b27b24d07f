/*
 * Keeps rooms, connections and addresses in maps that refer to each other by number, address and
 * code, so a change to one must keep the others in step. A packet passes the rates of its
 * connection, then of its address, then is parsed and goes to Relay, Open or Join. A connection
 * once entered goes out through Disconnected, which frees its place in the room and its address's
 * count. Tick gives the late answers and sweeps out what has expired. The times passed in must not
 * run backwards, since their differences are unsigned.
 */
#include "rooms/room_hall.h"

#include <algorithm>

namespace vt::rooms {
namespace {

constexpr uint64_t kMinuteMs = 60'000;
constexpr uint64_t kSweepMs = 1000;  // rooms, idle connections and addresses looked over

// A packet passed over without an answer: the sender is not told, the log may be.
Failure Ignored(const std::string& reason) {
  return Fail(RefusalFailure(Refusal::BadPacket).message, reason);
}

}  // namespace

// A bucket starts full and refills with time up to `burst`; a refusal takes nothing. At 200 a
// second and a burst of 400, 50 ms bring back 10 tokens.
bool RoomHall::Bucket::Take(double amount, double rate, double burst, uint64_t nowMs) {
  if (!started) {
    started = true;
    tokens = burst;
    lastMs = nowMs;
  }
  tokens = std::min(burst, tokens + static_cast<double>(nowMs - lastMs) * rate / 1000.0);
  lastMs = nowMs;
  if (tokens < amount) return false;
  tokens -= amount;
  return true;
}

RoomHall::RoomHall(HallLimits limits, RandomBytes random, HallWire& wire)
    : limits_(limits), random_(std::move(random)), wire_(wire) {}

Outcome<> RoomHall::Connected(int conn, Endpoint from, uint64_t nowMs) {
  const auto a = addresses_.find(from.ipv4);
  std::string why;
  if (static_cast<int>(conns_.size()) >= limits_.connections)
    why = "too many connections";
  else if (a == addresses_.end() && static_cast<int>(addresses_.size()) >= limits_.addresses)
    why = "too many addresses";
  else if (a != addresses_.end() && a->second.connections >= limits_.connectionsPerAddress)
    why = "too many connections from " + ToString(from);
  if (!why.empty()) {
    ++counts_.cut;
    wire_.Cut(conn);
    return Fail(RefusalFailure(Refusal::ServerFull).message, why);
  }
  // Entered only after the checks, so a refused connection leaves nothing behind.
  Address& address = addresses_[from.ipv4];
  ++address.connections;
  address.lastSeenMs = nowMs;
  Conn& c = conns_[conn];
  // The number may have been used before; the fresh record and serial keep the old one's state and
  // late answers away from it.
  c = Conn{};
  c.from = from;
  c.sinceMs = nowMs;
  c.serial = ++serials_;
  counts_.connections = static_cast<int>(conns_.size());
  return {};
}

Outcome<> RoomHall::Received(int conn, std::span<const uint8_t> bytes, bool reliable,
                             uint64_t nowMs) {
  const auto it = conns_.find(conn);
  if (it == conns_.end()) return Ignored("a packet of no connection");
  Conn& c = it->second;
  Address& address = addresses_[c.from.ipv4];
  address.lastSeenMs = nowMs;
  const double size = static_cast<double>(bytes.size());
  // The connection's own buckets come first, so packets over its own rates are not charged to the
  // address. CutFor erases `c`, which must not be used afterwards.
  if (!c.packets.Take(1, limits_.packetsPerSecond, limits_.packetBurst, nowMs) ||
      !c.bytes.Take(size, limits_.bytesPerSecond, limits_.byteBurst, nowMs)) {
    ++counts_.dropped;
    return CutFor(conn, "flood from " + ToString(c.from));
  }
  // Many connections of one address together: dropped, not cut, since the others behind the
  // same router may be honest.
  if (!address.packets.Take(1, limits_.addressPacketsPerSecond, limits_.addressPacketBurst,
                            nowMs) ||
      !address.bytes.Take(size, limits_.addressBytesPerSecond, limits_.addressByteBurst, nowMs)) {
    ++counts_.dropped;
    return Ignored("over the rates of " + ToString(c.from));
  }
  Outcome<Message> m = ReadToServer(bytes);
  if (!m) {
    ++counts_.dropped;
    return CutFor(conn, m.Failure().reason + " from " + ToString(c.from));
  }
  if (m->kind == Kind::Relay) return Relay(c, *m, reliable);
  // One late answer at a time: otherwise a connection could queue them without end.
  if (c.waiting) return Ignored("a request before the last was answered");
  if ((m->kind == Kind::Open || m->kind == Kind::Join) && m->version != kWireVersion)
    return Refuse(conn, Refusal::Version, "wire version " + std::to_string(m->version));
  if (!c.room.empty()) return Refuse(conn, Refusal::AlreadyInRoom, "a second room asked for");
  if (m->kind == Kind::Open) return Open(conn, c, nowMs);
  return Join(conn, c, *m, nowMs);
}

Outcome<> RoomHall::Open(int conn, Conn& c, uint64_t nowMs) {
  Address& address = addresses_[c.from.ipv4];
  if (static_cast<int>(rooms_.size()) >= limits_.rooms)
    return Refuse(conn, Refusal::ServerFull, "every room taken");
  if (address.rooms >= limits_.roomsPerAddress)
    return Refuse(conn, Refusal::TooManyRooms, "rooms of " + ToString(c.from));
  std::string code;
  // Codes of closed rooms are avoided too while remembered, so an old code is answered as expired
  // and does not lead into a stranger's room.
  for (int attempt = 0; attempt < 64 && code.empty(); ++attempt) {
    code = MakeCode(random_);
    if (rooms_.count(code) || closed_.count(code)) code.clear();
  }
  if (code.empty()) return Refuse(conn, Refusal::ServerFull, "no free code found");
  Room& room = rooms_[code];
  room.openedMs = nowMs;
  room.host = c.from.ipv4;
  // A negative number means a free place. Place 0 is the host's, and the room closes when it
  // leaves.
  std::fill(std::begin(room.conn), std::end(room.conn), -1);
  room.conn[0] = conn;
  room.role[0] = Role::Player;
  room.word[0] = 0;
  ++address.rooms;
  c.room = code;
  c.member = 0;
  counts_.rooms = static_cast<int>(rooms_.size());
  Message opened;
  opened.kind = Kind::Opened;
  opened.code = code;
  Say(conn, opened);
  return {};
}

Outcome<> RoomHall::Join(int conn, Conn& c, const Message& m, uint64_t nowMs) {
  Address& address = addresses_[c.from.ipv4];
  // The count starts afresh with the first join a minute or more after its last start: begun at
  // 10,000, it holds until 70,000.
  if (nowMs - address.wrongSinceMs >= kMinuteMs) {
    address.wrongSinceMs = nowMs;
    address.wrongCodes = 0;
  }
  const auto it = rooms_.find(m.code);
  if (address.wrongCodes >= limits_.wrongCodesPerMinute || it == rooms_.end()) {
    // Answered late, so that codes cannot be tried quickly; and after a few wrong ones in a
    // minute not even looked up.
    Refusal r = Refusal::TooFast;
    // With a limit of 10, the first ten failures say expired or wrong; the next join is TooFast
    // even for an open room.
    if (address.wrongCodes < limits_.wrongCodesPerMinute)
      r = closed_.count(m.code) ? Refusal::Expired : Refusal::WrongCode;
    ++address.wrongCodes;
    ++counts_.refused;
    // Also keeps the idle sweep off until the answer is given.
    c.waiting = true;
    slow_.push_back({nowMs + limits_.wrongCodeDelayMs, conn, c.serial, r});
    return RefusalFailure(r);
  }
  Room& room = it->second;
  int players = 0, free = -1;
  // Takes the lowest free place and counts the players on the way, since players have a limit of
  // their own besides the places.
  for (int i = 0; i < kMaxMembers; ++i) {
    if (room.conn[i] < 0) {
      if (free < 0) free = i;
      continue;
    }
    players += room.role[i] == Role::Player;
  }
  if (free < 0 || (m.role == Role::Player && players >= kMaxPlayers))
    return Refuse(conn, Refusal::RoomFull, "room " + m.code + " is full");
  room.conn[free] = conn;
  room.role[free] = m.role;
  room.word[free] = Word();
  c.room = m.code;
  c.member = static_cast<uint8_t>(free);

  Message joined;
  joined.kind = Kind::Joined;
  joined.member = c.member;
  joined.role = m.role;
  joined.endpoint = conns_[room.conn[0]].from;
  joined.word = room.word[free];
  Say(conn, joined);
  // The host gets the same number, role and word, with the newcomer's address in place of its own.
  Message arrived = joined;
  arrived.kind = Kind::Arrived;
  arrived.endpoint = c.from;
  Say(room.conn[0], arrived);
  return {};
}

Outcome<> RoomHall::Relay(Conn& c, const Message& m, bool reliable) {
  if (c.room.empty()) return Ignored("relay outside a room");
  // Closing a room clears `room` in its members, so a code still set is found here.
  const Room& room = rooms_.at(c.room);
  const int to = room.conn[m.member];
  // A member just gone is no fault of the sender's: its packet is dropped quietly.
  if (to < 0 || m.member == c.member) return Ignored("relay to no member");
  // The sender's number comes from the hall's record, not from the packet, so a member cannot pass
  // for another.
  const uint8_t head[kRelayHead] = {static_cast<uint8_t>(Kind::Relayed), c.member};
  wire_.Send(to, head, m.payload, reliable);
  ++counts_.relayed;
  return {};
}

Failure RoomHall::Refuse(int conn, Refusal r, const std::string& reason) {
  ++counts_.refused;
  Message refused;
  refused.kind = Kind::Refused;
  refused.refusal = r;
  Say(conn, refused);
  Failure f = RefusalFailure(r);
  f.reason = reason;
  return f;
}

Failure RoomHall::CutFor(int conn, const std::string& reason) {
  ++counts_.cut;
  // The record goes first, so the room hears of it and a later Disconnected for the number finds
  // nothing to undo.
  Disconnected(conn, 0);
  wire_.Cut(conn);
  return Fail(RefusalFailure(Refusal::TooFast).message, reason + ": cut off");
}

void RoomHall::Say(int conn, const Message& m) {
  const std::vector<uint8_t> bytes = Encode(m);
  wire_.Send(conn, bytes, {}, true);
}

void RoomHall::Disconnected(int conn, uint64_t nowMs) {
  (void)nowMs;
  const auto it = conns_.find(conn);
  if (it == conns_.end()) return;
  LeaveRoom(conn, it->second);
  const auto a = addresses_.find(it->second.from.ipv4);
  if (a != addresses_.end()) --a->second.connections;
  conns_.erase(it);
  counts_.connections = static_cast<int>(conns_.size());
}

void RoomHall::LeaveRoom(int conn, Conn& c) {
  if (c.room.empty()) return;
  const std::string code = c.room;
  c.room.clear();
  Room& room = rooms_.at(code);
  // Freed before anything is said, so the one leaving gets no Closed.
  room.conn[c.member] = -1;
  if (c.member == 0) {
    CloseRoom(code, Refusal::HostLeft);
    return;
  }
  Message left;
  left.kind = Kind::Left;
  left.member = c.member;
  for (int other : room.conn)
    if (other >= 0 && other != conn) Say(other, left);
}

void RoomHall::CloseRoom(const std::string& code, Refusal why) {
  Room& room = rooms_.at(code);
  Message closed;
  closed.kind = Kind::Closed;
  closed.refusal = why;
  for (int member : room.conn) {
    if (member < 0) continue;
    Say(member, closed);
    conns_[member].room.clear();
    conns_[member].sinceMs = lastNowMs_;  // in no room from now: idle after a while
  }
  const auto a = addresses_.find(room.host);
  if (a != addresses_.end()) --a->second.rooms;
  // `code` is read again below, so callers must pass a copy, not the key stored in this map.
  rooms_.erase(code);
  counts_.rooms = static_cast<int>(rooms_.size());
  Remember(code);
}

void RoomHall::Remember(const std::string& code) {
  if (limits_.rememberedCodes == 0) return;
  // The deque keeps the order, the set answers lookups; the oldest code goes first. Open avoids
  // remembered codes, so none is in here twice.
  if (closedOrder_.size() >= limits_.rememberedCodes) {
    closed_.erase(closedOrder_.front());
    closedOrder_.pop_front();
  }
  closedOrder_.push_back(code);
  closed_.insert(code);
}

uint32_t RoomHall::Word() {
  uint8_t b[4];
  random_(b, 4);
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

void RoomHall::Tick(uint64_t nowMs) {
  lastNowMs_ = nowMs;
  while (!slow_.empty() && slow_.front().dueMs <= nowMs) {
    const SlowAnswer s = slow_.front();
    slow_.pop_front();
    const auto it = conns_.find(s.conn);
    // Connection 7 may have left and another taken its number; the serial tells them apart.
    if (it == conns_.end() || it->second.serial != s.serial) continue;  // gone meanwhile
    it->second.waiting = false;
    Message refused;
    refused.kind = Kind::Refused;
    refused.refusal = s.refusal;
    Say(s.conn, refused);
  }
  if (nowMs - lastSweepMs_ < kSweepMs) return;
  lastSweepMs_ = nowMs;

  // Gathered first, because CloseRoom erases from the map being walked. Rooms close before the
  // idle are sought: their members' idle time starts at lastNowMs_, so this same sweep does not
  // cut them.
  std::vector<std::string> expired;
  for (const auto& [code, room] : rooms_)
    if (nowMs - room.openedMs >= limits_.roomLifetimeMs) expired.push_back(code);
  for (const std::string& code : expired) CloseRoom(code, Refusal::Expired);
  std::vector<int> idle;
  for (const auto& [conn, c] : conns_)
    if (c.room.empty() && !c.waiting && nowMs - c.sinceMs >= limits_.idleMs) idle.push_back(conn);
  for (int conn : idle) {
    Disconnected(conn, nowMs);
    wire_.Cut(conn);
  }
  // Kept a minute after the last packet, so that reconnecting does not wipe the wrong codes or
  // refill the buckets.
  std::erase_if(addresses_, [&](const auto& a) {
    return a.second.connections == 0 && a.second.rooms == 0 &&
           nowMs - a.second.lastSeenMs >= kMinuteMs;
  });
}

}  // namespace vt::rooms
