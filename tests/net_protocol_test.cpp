// The network game's messages and its frame-by-frame inputs: what a broken or hostile peer
// might send is refused, and lockstep runs a frame only on everyone's input.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/lockstep.h"
#include "net/peer_session.h"
#include "net/protocol.h"

namespace vt::net {
namespace {

// Goes through both halves of the codec, so a field lost or misplaced by either one shows up. The
// result is empty when Decode refuses the bytes, so callers assert it before reading from it.
std::optional<Message> RoundTrip(const Message& m) {
  const std::vector<uint8_t> b = Encode(m);
  return Decode(b.data(), b.size());
}

// Builds an Inputs message without checking it, which lets the refusal table use it for bad ones
// too. Each inner vector is one frame: a flags byte, then one action byte for each bit set in
// `slots`, lowest slot first. With slots 0b0110, {kFlagClick, 0x1F, 0} is a click, 0x1F for slot 2
// and 0 for slot 3.
Message InputsOf(uint8_t machine, uint8_t slots, uint32_t first,
                 std::vector<std::vector<uint8_t>> frames) {
  Message m;
  m.kind = Kind::Inputs;
  m.inputs = {machine, slots, first, std::move(frames)};
  return m;
}

TEST(NetProtocol, EveryKindReadsBackAsWritten) {
  Message hello;
  hello.kind = Kind::Hello;
  hello.hello = {kProtocolVersion, "0.1.0", 0x1122334455667788ull};
  auto h = RoundTrip(hello);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->hello.gameVersion, "0.1.0");
  EXPECT_EQ(h->hello.dataHash, 0x1122334455667788ull);

  Message start;
  start.kind = Kind::Start;
  start.start.clockSeed = 77;
  start.start.owner = {0, 1, kNoOwner, 3};
  // One bit for each machine, here 0, 1 and 3, matching the owners above. Bit 0, the host, has to
  // be set or the message is refused.
  start.start.machines = 0b1011;
  start.start.state = {1, 2, 3};
  auto s = RoundTrip(start);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->start.owner, start.start.owner);
  EXPECT_EQ(s->start.state, start.start.state);

  Message lobby;
  lobby.kind = Kind::Lobby;
  lobby.lobby.mode = 3;  // the battle
  auto l = RoundTrip(lobby);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->lobby.mode, 3);

  Message inputs =
      InputsOf(2, 0b0110, 40, {{kFlagClick, 0x1F, 0}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 0, 0}});
  // Bits 0 and 3 go with the two non-zero entries below. The others stay zero so that the whole
  // array compares equal after the trip, and 70000 would not survive being narrowed to 16 bits.
  inputs.inputs.ackMask = 0b1001;
  inputs.inputs.ack = {70000, 0, 0, 41};
  const size_t frameBytes = 5 * 3;
  // The bound is the size with every frame written out: 17 bytes before the frames plus 15 for
  // them, 32 in all. The three equal frames in the middle fold into one run, so three runs of a
  // repeat count and three bytes take 12, giving 29.
  EXPECT_LT(Encode(inputs).size(), 1 + 1 + 1 + 4 + 1 + 8 + 1 + frameBytes) << "runs are shorter";
  auto in = RoundTrip(inputs);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->inputs.first, 40u);
  EXPECT_EQ(in->inputs.frames, inputs.inputs.frames);
  EXPECT_EQ(in->inputs.ackMask, 0b1001);
  EXPECT_EQ(in->inputs.ack, inputs.inputs.ack);

  Message end;
  end.kind = Kind::Hash;
  end.hash = {2, 331, 0xABCDEF0123456789ull, 1};
  auto e = RoundTrip(end);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->hash.frame, 331u);
  EXPECT_EQ(e->hash.hash, 0xABCDEF0123456789ull);
  EXPECT_EQ(e->hash.end, 1) << "the game's end";

  auto ackOnly = RoundTrip(InputsOf(1, 1, 3, {}));
  ASSERT_TRUE(ackOnly) << "an acknowledgement alone";
  EXPECT_TRUE(ackOnly->inputs.frames.empty());
}

TEST(NetProtocol, MalformedPacketsAreRefused) {
  const auto encoded = [](const Message& m) { return Encode(m); };
  // Each row is expected to fail, and `what` names it in the failure text. Many rows encode a
  // message and then damage its bytes, or set one field out of range before encoding.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"nothing", {}},
      {"an unknown kind", {0xEE, 1, 2}},
      {"a kind alone", {static_cast<uint8_t>(Kind::Hash)}},
      {"a byte too many",
       [&] {
         auto b = encoded(InputsOf(1, 1, 3, {{0, 0}}));
         b.push_back(0);
         return b;
       }()},
      {"a cut message",
       [&] {
         auto b = encoded(InputsOf(1, 1, 3, {{0, 0}, {0, 0}}));
         b.pop_back();
         return b;
       }()},
      {"an action bit beyond the bomb", encoded(InputsOf(1, 1, 3, {{0, 0x20}}))},
      {"an unknown flag", encoded(InputsOf(1, 1, 3, {{4, 0}}))},
      {"a run of no frames", {static_cast<uint8_t>(Kind::Inputs), 1, 1, 3, 0, 0, 0, 0, 1, 0, 0, 0}},
      {"two runs of the same frame",
       {static_cast<uint8_t>(Kind::Inputs), 1, 1, 3, 0, 0, 0, 0, 2, 1, 0, 0, 1, 0, 0}},
      {"more frames than a message carries",
       [&] {
         // Equal frames fold into runs, so this packet stays small: the limit has to be held
         // against the frames after unfolding, not against the bytes received.
         return encoded(
             InputsOf(1, 1, 3, std::vector<std::vector<uint8_t>>(kMaxFramesPerInputs + 1, {0, 0})));
       }()},
      {"an acknowledgement of a fifth machine",
       [&] {
         auto b = encoded(InputsOf(1, 1, 3, {{0, 0}}));
         // Byte 7 is the acknowledgement mask, after the kind, machine, slots and four bytes of
         // first frame. 0x10 sets bit 4, while machines go from 0 to 3. A change to the message's
         // layout must move this index.
         b[7] = 0x10;
         return b;
       }()},
      {"a machine beyond four", encoded(InputsOf(4, 1, 3, {{0, 0}}))},
      {"a slot beyond four", encoded(InputsOf(1, 0x10, 3, {{0}}))},
      {"a mode beyond the battle",
       [&] {
         Message m;
         m.kind = Kind::Lobby;
         m.lobby.mode = 4;
         return encoded(m);
       }()},
      {"a version string too long",
       [&] {
         Message m;
         m.kind = Kind::Hello;
         m.hello.gameVersion = std::string(kMaxVersionBytes + 1, 'x');
         return encoded(m);
       }()},
      {"a state longer than the packet",
       [&] {
         Message m;
         m.kind = Kind::Start;
         m.start.state = {1, 2, 3, 4};
         auto b = encoded(m);
         // The state's written length still says 4 after two of its bytes are gone, so a reader
         // trusting it would run past the end.
         b.resize(b.size() - 2);
         return b;
       }()},
      {"a start without the host",
       [&] {
         Message m;
         m.kind = Kind::Start;
         m.start.machines = 0b10;
         return encoded(m);
       }()},
      {"an owner beyond the machines",
       [&] {
         Message m;
         m.kind = Kind::Lobby;
         m.lobby.owner = {0, 9, kNoOwner, kNoOwner};
         return encoded(m);
       }()},
      {"a welcome as the host",
       [&] {
         Message m;
         m.kind = Kind::Welcome;
         m.number = 0;
         return encoded(m);
       }()},
  };
  // For the empty row data() may be null, so Decode has to cope with that when the size is 0.
  for (const auto& c : cases) {
    EXPECT_FALSE(Decode(c.bytes.data(), c.bytes.size())) << c.what;
  }
}

TEST(NetProtocol, AddressesAreReadWithTheirPort) {
  // The address and port columns count only where `ok` is true. A missing port means kDefaultPort,
  // but a colon with nothing after it is refused. 70000 must be refused rather than wrapped to 16
  // bits, where it would become 4464.
  const struct {
    const char* text;
    bool ok;
    const char* address;
    uint16_t port;
  } cases[] = {
      {"192.0.2.5", true, "192.0.2.5", kDefaultPort},
      {"127.0.0.1:4000", true, "127.0.0.1", 4000},
      {"localhost:65535", true, "localhost", 65535},
      {"", false, "", 0},
      {":4000", false, "", 0},
      {"192.0.2.1:", false, "", 0},
      {"192.0.2.1:0", false, "", 0},
      {"192.0.2.1:70000", false, "", 0},
      {"192.0.2.1:40x", false, "", 0},
      {"192.0.2.1 4000", false, "", 0},
  };
  for (const auto& c : cases) {
    std::string address;
    uint16_t port = 0;
    ASSERT_EQ(PeerSession::ParseAddress(c.text, address, port), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(port, c.port);
  }
}

class LockstepTest : public ::testing::Test {
 protected:
  // Host with slot 1, machine 1 with slots 2 and 3, machine 2 with slot 4.
  LockstepTest() { ls.Begin({0, 1, 1, 2}, 0b0111); }

  // Gives the refusal's reason, or an empty string when the input was accepted. The slots come
  // from the lockstep itself, so each frame needs a flags byte and one action for each slot that
  // machine owns; a test of wrong slots builds its message directly.
  std::string Send(uint8_t machine, uint32_t first, std::vector<std::vector<uint8_t>> frames) {
    const Outcome<> r =
        ls.Receive(InputsOf(machine, ls.SlotsOf(machine), first, std::move(frames)).inputs);
    return r ? std::string() : r.Failure().reason;
  }
  // Each slot gets a different action bit, so an action landing in the wrong slot is seen. A
  // failed assertion here returns from this helper, not from the calling test.
  void AllSend(uint32_t frame) {
    ASSERT_EQ(Send(0, frame, {{0, 1}}), "");
    ASSERT_EQ(Send(1, frame, {{0, 2, 4}}), "");
    ASSERT_EQ(Send(2, frame, {{0, 8}}), "");
  }
  Lockstep ls;
};

TEST_F(LockstepTest, AFrameRunsOnlyOnEveryonesInput) {
  for (uint32_t f = 0; f < kLeadFrames; ++f) {
    ASSERT_EQ(ls.WaitingFor(), -1) << "the lead frames need no input";
    const FrameInput in = ls.Take();
    EXPECT_EQ(in.actions, (std::array<uint8_t, kPlayerSlots>{}));
  }
  // With the lead frames used up nobody has sent anything, and the lowest machine number is named.
  // Once 0 and 2 have sent, it is 1; -1 means the frame can run.
  EXPECT_EQ(ls.WaitingFor(), 0);
  ASSERT_EQ(Send(0, kLeadFrames, {{0, 1}}), "");
  ASSERT_EQ(Send(2, kLeadFrames, {{kFlagClick, 8}}), "");
  EXPECT_EQ(ls.WaitingFor(), 1);
  ASSERT_EQ(Send(1, kLeadFrames, {{kFlagEscape, 2, 4}}), "");
  ASSERT_EQ(ls.WaitingFor(), -1);
  const FrameInput in = ls.Take();
  EXPECT_EQ(in.actions, (std::array<uint8_t, kPlayerSlots>{1, 2, 4, 8}));
  // Escape came from machine 1 and the click from machine 2: the flags of all machines merge into
  // one frame, while actions stay apart by slot.
  EXPECT_TRUE(in.escape);
  EXPECT_TRUE(in.click);
}

TEST_F(LockstepTest, InputsAMachineMayNotSendAreRefused) {
  // Machine 1 owns slots 2 and 3, so its own mask would be 0b0110.
  const Message other = InputsOf(1, 0b0001, kLeadFrames, {{0, 0}});
  EXPECT_FALSE(ls.Receive(other.inputs)) << "slot 1 is the host's";
  EXPECT_FALSE(ls.Receive(InputsOf(3, 0, kLeadFrames, {{0}}).inputs)) << "machine 3 plays not";
  // Machine 1's next frame due is kLeadFrames, so starting one later would leave a hole.
  EXPECT_NE(Send(1, kLeadFrames + 1, {{0, 0, 0}}), "") << "a frame skipped";
  EXPECT_NE(Send(1, kLeadFrames + kMaxAhead, {{0, 0, 0}}), "") << "far ahead";
}

// Inputs come unreliably, each message repeating what was not acknowledged: frames had are
// passed over, whatever order the messages come in.
TEST_F(LockstepTest, RepeatedInputsArePassedOver) {
  for (uint32_t f = 0; f < kLeadFrames; ++f) ls.Take();
  ASSERT_EQ(Send(0, kLeadFrames, {{0, 1}, {0, 1}}), "");
  ASSERT_EQ(Send(2, kLeadFrames, {{0, 8}, {0, 8}}), "");
  ASSERT_EQ(Send(1, kLeadFrames, {{0, 2, 4}}), "");
  ASSERT_EQ(Send(1, kLeadFrames, {{0, 2, 4}, {0, 4, 2}}), "") << "one old, one new";
  // This copy differs from the frame already held, so a flag turning up later would show that it
  // had overwritten it. It is still accepted without a reason, since late packets are normal.
  ASSERT_EQ(Send(1, kLeadFrames, {{kFlagEscape, 0, 0}}), "") << "old news, overtaken";
  EXPECT_EQ(ls.NextFrom(1), kLeadFrames + 2);
  EXPECT_EQ(ls.Take().actions, (std::array<uint8_t, kPlayerSlots>{1, 2, 4, 8}));
  const FrameInput second = ls.Take();
  EXPECT_EQ(second.actions, (std::array<uint8_t, kPlayerSlots>{1, 4, 2, 8}));
  EXPECT_FALSE(second.escape) << "the stale copy changed nothing";
  EXPECT_EQ(ls.WaitingFor(), 0);
}

TEST_F(LockstepTest, AMachineThatLeavesIsWaitedForNoMore) {
  for (uint32_t f = 0; f < kLeadFrames; ++f) ls.Take();
  AllSend(kLeadFrames);
  ASSERT_EQ(Send(0, kLeadFrames + 1, {{0, 1}, {0, 1}}), "");
  ASSERT_EQ(Send(2, kLeadFrames + 1, {{0, 8}, {0, 8}}), "");
  // The second argument is the first frame to run without machine 1. Its input for kLeadFrames is
  // already in and is used; from the next frame on, the other two machines are enough.
  ls.Leave(1, kLeadFrames + 1);
  ASSERT_EQ(ls.WaitingFor(), -1);
  EXPECT_EQ(ls.Take().goneSlots, 0) << "its last input still counts";
  ASSERT_EQ(ls.WaitingFor(), -1);
  const FrameInput gone = ls.Take();
  // Slots 2 and 3, both machine 1's, are reported in the first frame without it.
  EXPECT_EQ(gone.goneSlots, 0b0110);
  EXPECT_EQ(gone.actions[1], 0);
  EXPECT_EQ(ls.WaitingFor(), -1);
  EXPECT_EQ(ls.Take().goneSlots, 0) << "once only";
  EXPECT_EQ(Send(1, kLeadFrames + 1, {{0, 2, 4}}), "") << "late input is no fault";
  EXPECT_EQ(ls.NextFrom(1), kLeadFrames + 1) << "and nothing after its leaving is taken";
}

// Its input before the frame it left at may come after the word that it left: it still counts.
TEST_F(LockstepTest, InputOfAMachineGoneStillCountsUpToItsLeaving) {
  for (uint32_t f = 0; f < kLeadFrames; ++f) ls.Take();
  ls.Leave(1, kLeadFrames + 1);
  ASSERT_EQ(Send(0, kLeadFrames, {{0, 1}, {0, 1}}), "");
  ASSERT_EQ(Send(2, kLeadFrames, {{0, 8}, {0, 8}}), "");
  EXPECT_EQ(ls.WaitingFor(), 1);
  // Three frames arrive but the leaving point lets in just the first. The other two carry action 4
  // for slot 2, so the zero checked below shows that they were dropped.
  ASSERT_EQ(Send(1, kLeadFrames, {{0, 2, 4}, {0, 4, 4}, {0, 4, 4}}), "");
  ASSERT_EQ(ls.WaitingFor(), -1);
  EXPECT_EQ(ls.Take().actions, (std::array<uint8_t, kPlayerSlots>{1, 2, 4, 8}));
  const FrameInput gone = ls.Take();
  EXPECT_EQ(gone.goneSlots, 0b0110);
  EXPECT_EQ(gone.actions[1], 0);
}

}  // namespace
}  // namespace vt::net
