// The room server's rooms without a socket: opening and joining by code, the addresses told,
// packets passed on as they came, the refusals and their Russian messages, and a hostile
// machine held to its limits while the others go on.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "rooms/room_hall.h"

namespace vt::rooms {
namespace {

struct Sent {
  int conn;
  std::vector<uint8_t> bytes;
  bool reliable;
};

class RecordingWire : public HallWire {
 public:
  void Send(int conn, std::span<const uint8_t> head, std::span<const uint8_t> body,
            bool reliable) override {
    Sent s{conn, {head.begin(), head.end()}, reliable};
    s.bytes.insert(s.bytes.end(), body.begin(), body.end());
    sent.push_back(std::move(s));
  }
  void Cut(int conn) override { cut.insert(conn); }

  std::vector<Sent> sent;
  std::set<int> cut;
};

// A fixed stream of bytes: the same codes every run.
RandomBytes Stream() {
  auto state = std::make_shared<uint32_t>(12345);
  return [state](uint8_t* out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      *state = *state * 1664525u + 1013904223u;
      out[i] = static_cast<uint8_t>(*state >> 24);
    }
  };
}

Endpoint At(uint32_t last, uint16_t port) {
  return Endpoint{0xC0000200u | last, port};  // 192.0.2.last
}

std::vector<uint8_t> OpenPacket(uint8_t version = kWireVersion) {
  Message m;
  m.kind = Kind::Open;
  m.version = version;
  return Encode(m);
}

std::vector<uint8_t> JoinPacket(const std::string& code, Role role = Role::Player) {
  Message m;
  m.kind = Kind::Join;
  m.code = code;
  m.role = role;
  return Encode(m);
}

std::vector<uint8_t> RelayPacket(uint8_t to, std::vector<uint8_t> payload) {
  Message m;
  m.kind = Kind::Relay;
  m.member = to;
  m.payload = payload;
  return Encode(m);
}

class RoomHallTest : public ::testing::Test {
 protected:
  RoomHallTest() : hall_(Limits(), Stream(), wire_) {}
  static HallLimits Limits() {
    HallLimits l;
    l.roomsPerAddress = 2;
    l.rooms = 3;
    l.roomLifetimeMs = 600'000;
    return l;
  }

  void Connect(int conn, Endpoint from) { ASSERT_TRUE(hall_.Connected(conn, from, now_)); }
  Outcome<> Send(int conn, const std::vector<uint8_t>& bytes, bool reliable = true) {
    return hall_.Received(conn, bytes, reliable, now_);
  }
  void Pass(uint64_t ms) {
    now_ += ms;
    hall_.Tick(now_);
  }
  // What the hall said to `conn` since the last call, read as a machine reads it.
  std::vector<Message> Heard(int conn) {
    std::vector<Message> out;
    for (auto it = wire_.sent.begin(); it != wire_.sent.end();) {
      if (it->conn != conn) {
        ++it;
        continue;
      }
      kept_.push_back(it->bytes);
      Outcome<Message> m = ReadFromServer(kept_.back());
      EXPECT_TRUE(m) << m.Message();
      if (m) out.push_back(*m);
      it = wire_.sent.erase(it);
    }
    return out;
  }
  std::string OpenRoom(int conn) {
    EXPECT_TRUE(Send(conn, OpenPacket()));
    const std::vector<Message> heard = Heard(conn);
    EXPECT_EQ(heard.size(), 1u);
    if (heard.size() != 1 || heard[0].kind != Kind::Opened) return "";
    return heard[0].code;
  }
  Refusal RefusalTo(int conn) {
    const std::vector<Message> heard = Heard(conn);
    if (heard.size() != 1 || heard[0].kind != Kind::Refused) return Refusal{};
    return heard[0].refusal;
  }

  RecordingWire wire_;
  RoomHall hall_;
  uint64_t now_ = 1000;
  std::deque<std::vector<uint8_t>> kept_;  // the bytes the heard messages point into
};

TEST_F(RoomHallTest, HostAndNewcomerLearnEachOthersAddressAndTheSameWord) {
  Connect(1, At(10, 40000));
  Connect(2, At(20, 50000));
  const std::string code = OpenRoom(1);
  ASSERT_TRUE(IsCode(code)) << code;

  ASSERT_TRUE(Send(2, JoinPacket(code)));
  const std::vector<Message> joined = Heard(2), arrived = Heard(1);
  ASSERT_EQ(joined.size(), 1u);
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(joined[0].kind, Kind::Joined);
  EXPECT_EQ(joined[0].member, 1);
  EXPECT_EQ(joined[0].endpoint, At(10, 40000));
  EXPECT_EQ(arrived[0].kind, Kind::Arrived);
  EXPECT_EQ(arrived[0].member, 1);
  EXPECT_EQ(arrived[0].endpoint, At(20, 50000));
  EXPECT_EQ(joined[0].word, arrived[0].word);
}

TEST_F(RoomHallTest, PacketsPassBetweenMembersAsTheyCame) {
  Connect(1, At(10, 1));
  Connect(2, At(20, 2));
  Connect(3, At(30, 3));
  const std::string code = OpenRoom(1);
  ASSERT_TRUE(Send(2, JoinPacket(code)));
  ASSERT_TRUE(Send(3, JoinPacket(code, Role::Spectator)));
  Heard(1);
  Heard(2);
  Heard(3);

  const std::vector<uint8_t> input = {7, 0, 1, 2, 0xFF, 0};
  ASSERT_TRUE(Send(2, RelayPacket(0, input), false));
  ASSERT_TRUE(Send(1, RelayPacket(2, {1, 2, 3})));
  ASSERT_EQ(wire_.sent.size(), 2u);
  EXPECT_EQ(wire_.sent[0].conn, 1);
  EXPECT_FALSE(wire_.sent[0].reliable);  // an input stays unsequenced
  EXPECT_EQ(wire_.sent[1].conn, 3);
  EXPECT_TRUE(wire_.sent[1].reliable);
  const std::vector<Message> toHost = Heard(1);
  ASSERT_EQ(toHost.size(), 1u);
  EXPECT_EQ(toHost[0].kind, Kind::Relayed);
  EXPECT_EQ(toHost[0].member, 1);
  EXPECT_EQ(std::vector<uint8_t>(toHost[0].payload.begin(), toHost[0].payload.end()), input);

  // To nobody, to itself, or from outside a room: nothing passes, nobody is cut.
  wire_.sent.clear();
  Connect(4, At(40, 4));
  EXPECT_FALSE(Send(2, RelayPacket(5, {1})));
  EXPECT_FALSE(Send(2, RelayPacket(1, {1})));
  EXPECT_FALSE(Send(4, RelayPacket(0, {1})));
  EXPECT_TRUE(wire_.sent.empty());
  EXPECT_TRUE(wire_.cut.empty());
}

TEST_F(RoomHallTest, WrongAndClosedCodesAreAnsweredLateWithTheirOwnMessage) {
  Connect(1, At(10, 1));
  Connect(2, At(20, 2));
  const std::string code = OpenRoom(1);
  std::string wrong = code;
  wrong[0] = wrong[0] == 'A' ? 'B' : 'A';

  const Outcome<> r = Send(2, JoinPacket(wrong));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.Failure().message, "Комнаты с таким кодом нет: проверьте код.");
  Pass(hall_.Limits().wrongCodeDelayMs - 1);
  EXPECT_TRUE(Heard(2).empty()) << "a wrong code is answered only after a while";
  EXPECT_FALSE(Send(2, JoinPacket(code))) << "no second try while the first waits";
  Pass(1);
  EXPECT_EQ(RefusalTo(2), Refusal::WrongCode);

  // The room expires: its members are told, and its code is then answered as closed.
  ASSERT_TRUE(Send(2, JoinPacket(code)));
  Heard(1);
  Heard(2);
  Pass(hall_.Limits().roomLifetimeMs);
  for (int conn : {1, 2}) {
    const std::vector<Message> heard = Heard(conn);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, Kind::Closed);
    EXPECT_EQ(heard[0].refusal, Refusal::Expired);
  }
  EXPECT_EQ(hall_.Counts().rooms, 0);
  Connect(3, At(30, 3));
  EXPECT_EQ(Send(3, JoinPacket(code)).Failure().message, "Эта комната уже закрыта.");
  Pass(hall_.Limits().wrongCodeDelayMs);
  EXPECT_EQ(RefusalTo(3), Refusal::Expired);
}

TEST_F(RoomHallTest, TheHostLeavingClosesTheRoomAMemberLeavingIsTold) {
  Connect(1, At(10, 1));
  Connect(2, At(20, 2));
  Connect(3, At(30, 3));
  const std::string code = OpenRoom(1);
  ASSERT_TRUE(Send(2, JoinPacket(code)));
  ASSERT_TRUE(Send(3, JoinPacket(code)));
  Heard(1);
  Heard(2);
  Heard(3);

  hall_.Disconnected(3, now_);
  std::vector<Message> heard = Heard(1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].kind, Kind::Left);
  EXPECT_EQ(heard[0].member, 2);

  hall_.Disconnected(1, now_);
  heard = Heard(2);
  ASSERT_EQ(heard.size(), 2u);  // told the other left, then the room closed
  EXPECT_EQ(heard[1].kind, Kind::Closed);
  EXPECT_EQ(heard[1].refusal, Refusal::HostLeft);
  EXPECT_EQ(hall_.Counts().rooms, 0);
  // Out of the room, the machine may open one of its own.
  EXPECT_TRUE(IsCode(OpenRoom(2)));
}

// Requests refused at once, each with its reason.
TEST_F(RoomHallTest, RequestsBeyondTheLimitsAreRefused) {
  // Two rooms per address, three in all.
  Connect(1, At(10, 1));
  Connect(2, At(10, 2));
  Connect(3, At(10, 3));
  OpenRoom(1);
  OpenRoom(2);
  EXPECT_FALSE(Send(3, OpenPacket()));
  EXPECT_EQ(RefusalTo(3), Refusal::TooManyRooms);
  Connect(4, At(40, 4));
  const std::string code = OpenRoom(4);
  Connect(5, At(50, 5));
  EXPECT_FALSE(Send(5, OpenPacket()));
  EXPECT_EQ(RefusalTo(5), Refusal::ServerFull);

  // Four players at most, eight members.
  Connect(6, At(60, 6));
  int conn = 10;
  for (int i = 0; i < 3; ++i, ++conn) {
    Connect(conn, At(static_cast<uint32_t>(conn), 1));
    ASSERT_TRUE(Send(conn, JoinPacket(code)));
  }
  Connect(conn, At(static_cast<uint32_t>(conn), 1));
  EXPECT_FALSE(Send(conn, JoinPacket(code)));
  EXPECT_EQ(RefusalTo(conn), Refusal::RoomFull);
  for (int i = 0; i < 4; ++i) {
    if (i > 0) Connect(conn + i, At(99, static_cast<uint16_t>(i)));
    ASSERT_TRUE(Send(conn + i, JoinPacket(code, Role::Spectator)));
  }
  Connect(conn + 4, At(99, 9));
  EXPECT_FALSE(Send(conn + 4, JoinPacket(code, Role::Spectator)));
  EXPECT_EQ(RefusalTo(conn + 4), Refusal::RoomFull);

  // Another version of the words, and a second room for a machine already in one.
  EXPECT_FALSE(Send(6, OpenPacket(kWireVersion + 1)));
  EXPECT_EQ(RefusalTo(6), Refusal::Version);
  EXPECT_FALSE(Send(1, JoinPacket(code)));
  EXPECT_EQ(RefusalTo(1), Refusal::AlreadyInRoom);
  EXPECT_TRUE(wire_.cut.empty());
}

TEST_F(RoomHallTest, CodesCannotBeTriedQuickly) {
  Connect(1, At(10, 1));
  const std::string code = OpenRoom(1);
  Connect(2, At(20, 2));
  const int tries = hall_.Limits().wrongCodesPerMinute;
  for (int i = 0; i < tries; ++i) {
    ASSERT_FALSE(Send(2, JoinPacket("AAAAA")));
    Pass(hall_.Limits().wrongCodeDelayMs);
    ASSERT_EQ(RefusalTo(2), Refusal::WrongCode);
  }
  // Now even the right code is refused, from another connection of the same address too.
  Connect(3, At(20, 3));
  EXPECT_EQ(Send(3, JoinPacket(code)).Failure().message,
            "Слишком много попыток: подождите минуту.");
  Pass(hall_.Limits().wrongCodeDelayMs);
  EXPECT_EQ(RefusalTo(3), Refusal::TooFast);
  Pass(60'000);
  Connect(4, At(20, 4));
  EXPECT_TRUE(Send(4, JoinPacket(code))) << "a minute later it may try again";
}

TEST_F(RoomHallTest, AHostileMachineIsCutAndTheOthersPlayOn) {
  Connect(1, At(10, 1));
  Connect(2, At(20, 2));
  const std::string code = OpenRoom(1);
  ASSERT_TRUE(Send(2, JoinPacket(code)));
  Heard(1);
  Heard(2);

  // Malformed packets: each cuts its connection.
  const std::vector<std::vector<uint8_t>> malformed = {
      {},                                                                    // nothing
      {0},                                                                   // no such kind
      {static_cast<uint8_t>(Kind::Opened), 'A'},                             // a server's word
      {static_cast<uint8_t>(Kind::Open)},                                    // no version
      {static_cast<uint8_t>(Kind::Open), kWireVersion, 0},                   // left over
      {static_cast<uint8_t>(Kind::Join), kWireVersion, 'A', 'B', 'C', 'D'},  // short code
      {static_cast<uint8_t>(Kind::Join), kWireVersion, 'A', 'B', 'C', 'D', 'I', 0},  // no I
      {static_cast<uint8_t>(Kind::Join), kWireVersion, 'A', 'B', 'C', 'D', 'E', 2},  // role
      {static_cast<uint8_t>(Kind::Relay), 0},               // nothing to pass
      {static_cast<uint8_t>(Kind::Relay), kMaxMembers, 1},  // no such member
  };
  int conn = 100;
  for (const std::vector<uint8_t>& bytes : malformed) {
    Connect(conn, At(66, static_cast<uint16_t>(conn)));
    EXPECT_FALSE(Send(conn, bytes)) << conn;
    EXPECT_TRUE(wire_.cut.count(conn)) << "packet " << conn - 100 << " was let through";
    ++conn;
  }
  EXPECT_EQ(hall_.Counts().connections, 2);

  // A flood from a connection: cut once over its rate; the game beside it, even one behind
  // the same router, untouched.
  Connect(200, At(77, 1));
  Connect(201, At(77, 2));
  ASSERT_TRUE(Send(201, JoinPacket(code, Role::Spectator)));
  Heard(1);
  Heard(201);
  int sent = 0;
  while (!wire_.cut.count(200) && sent < 10'000) {
    static_cast<void>(Send(200, OpenPacket(kWireVersion + 1)));  // refused until it is cut
    ++sent;
  }
  EXPECT_TRUE(wire_.cut.count(200));
  EXPECT_LE(sent, static_cast<int>(hall_.Limits().packetBurst) + 1);
  ASSERT_TRUE(Send(2, RelayPacket(0, {1, 2, 3}), false));
  EXPECT_EQ(Heard(1).size(), 1u);
  ASSERT_TRUE(Send(201, RelayPacket(0, {1, 2, 3}), false));
  EXPECT_EQ(Heard(1).size(), 1u);

  // Too many connections from one address: the next is cut at once.
  for (int i = 0; i < hall_.Limits().connectionsPerAddress; ++i)
    ASSERT_TRUE(hall_.Connected(300 + i, At(88, static_cast<uint16_t>(i)), now_));
  EXPECT_FALSE(hall_.Connected(399, At(88, 999), now_));
  EXPECT_TRUE(wire_.cut.count(399));
}

TEST_F(RoomHallTest, ConnectionsInNoRoomAreCutWhenIdle) {
  Connect(1, At(10, 1));
  Connect(2, At(20, 2));
  OpenRoom(1);
  Pass(hall_.Limits().idleMs + 1000);
  EXPECT_FALSE(wire_.cut.count(1)) << "a host waiting in its room is no idler";
  EXPECT_TRUE(wire_.cut.count(2));
  EXPECT_EQ(hall_.Counts().connections, 1);
}

TEST(RoomCodes, AreFiveLettersOfTheAlphabetSpreadOverAllOfIt) {
  const RandomBytes random = Stream();
  std::map<char, int> seen;
  std::set<std::string> codes;
  for (int i = 0; i < 2000; ++i) {
    const std::string code = MakeCode(random);
    ASSERT_TRUE(IsCode(code)) << code;
    codes.insert(code);
    for (char c : code) ++seen[c];
  }
  EXPECT_EQ(codes.size(), 2000u);
  EXPECT_EQ(static_cast<int>(seen.size()), kCodeLetterCount);
  for (const auto& [letter, count] : seen) EXPECT_GT(count, 10000 / kCodeLetterCount / 2);
}

TEST(RoomCodes, TypedTextIsReadAsACode) {
  const struct {
    const char* typed;
    const char* code;  // nullptr: refused
  } cases[] = {
      {"KFRWA", "KFRWA"},  {"kfrwa", "KFRWA"}, {" kf-rwa ", "KFRWA"}, {"KFRW", nullptr},
      {"KFRWAB", nullptr}, {"KFRW0", nullptr}, {"KFRWI", nullptr},    {"", nullptr},
  };
  for (const auto& c : cases) {
    const Outcome<std::string> code = CodeFromText(c.typed);
    if (c.code) {
      ASSERT_TRUE(code) << c.typed;
      EXPECT_EQ(*code, c.code);
    } else {
      ASSERT_FALSE(code) << c.typed;
      EXPECT_EQ(code.Failure().message, "Код комнаты — пять латинских букв, например KFRWA.");
    }
  }
}

TEST(RoomWire, EveryServerMessageReadsBackAndNoCutOneDoes) {
  Message relayed;
  relayed.kind = Kind::Relayed;
  relayed.member = 3;
  const std::vector<uint8_t> payload = {9, 8, 7};
  relayed.payload = payload;
  Message joined;
  joined.kind = Kind::Joined;
  joined.member = 2;
  joined.role = Role::Spectator;
  joined.endpoint = At(5, 27970);
  joined.word = 0xDEADBEEF;
  Message opened;
  opened.kind = Kind::Opened;
  opened.code = "QWERT";
  Message closed;
  closed.kind = Kind::Closed;
  closed.refusal = Refusal::HostLeft;
  for (const Message& m : {relayed, joined, opened, closed}) {
    const std::vector<uint8_t> bytes = Encode(m);
    const Outcome<Message> back = ReadFromServer(bytes);
    ASSERT_TRUE(back) << static_cast<int>(m.kind);
    EXPECT_EQ(Encode(*back), bytes);
    // A relayed payload may be as short as one byte: what it holds is not the server's.
    const size_t whole = m.kind == Kind::Relayed ? kRelayHead + 1 : bytes.size();
    for (size_t n = 0; n < whole; ++n)
      EXPECT_FALSE(ReadFromServer({bytes.data(), n}))
          << static_cast<int>(m.kind) << " cut at " << n;
  }
  // Every refusal has its message for the player.
  for (uint8_t r = 1; r <= kLastRefusal; ++r)
    EXPECT_NE(RefusalFailure(static_cast<Refusal>(r)).message, "Сервер комнат отказал.");
}

}  // namespace
}  // namespace vt::rooms
