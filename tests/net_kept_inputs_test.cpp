// The inputs kept for sending again: what a receiver lacks goes to it until it says it has
// it, an acknowledgement of more than was sent is a lie, and a receiver that never
// acknowledges is found out before the kept input grows without bound.
#include <gtest/gtest.h>

#include <vector>

#include "net/kept_inputs.h"

namespace vt::net {
namespace {

// Machine 1 plays slot 2, machine 2 slot 3; the host (0) slot 1. Each frame: flags, action.
constexpr std::array<uint8_t, kMachines> kSlotsOf{0b001, 0b010, 0b100, 0};

Inputs Frames(int machine, uint32_t first, uint32_t count) {
  Inputs in;
  in.machine = static_cast<uint8_t>(machine);
  in.slots = kSlotsOf[static_cast<size_t>(machine)];
  in.first = first;
  for (uint32_t f = 0; f < count; ++f)
    in.frames.push_back({0, static_cast<uint8_t>((first + f) % 32)});
  return in;
}

Inputs Acks(uint8_t mask, std::array<uint32_t, kMachines> ack) {
  Inputs in;
  in.ackMask = mask;
  in.ack = ack;
  return in;
}

class KeptInputsTest : public ::testing::Test {
 protected:
  // The host: machines 1 and 2 receive (connections 11 and 12); it has its own input and
  // machine 1's up to frame 3 + 40.
  KeptInputsTest() {
    kept.Begin(kLeadFrames, kSlotsOf);
    kept.AddReceiver(11, 1);
    kept.AddReceiver(12, 2);
    kept.Keep(0, Frames(0, kLeadFrames, 40), kLeadFrames, kLeadFrames + 40);
    kept.Keep(1, Frames(1, kLeadFrames, 40), kLeadFrames, kLeadFrames + 40);
  }
  KeptInputs kept;
};

TEST_F(KeptInputsTest, WhatAReceiverLacksGoesToItAsRunsOfItsOthersInput) {
  // Unreliably: the first run of each machine but the receiver's own.
  std::vector<Inputs> once = kept.Lacked(11, -1, false);
  ASSERT_EQ(once.size(), 1u) << "machine 1 is not sent its own input";
  EXPECT_EQ(once[0].machine, 0);
  EXPECT_EQ(once[0].slots, 0b001);
  EXPECT_EQ(once[0].first, kLeadFrames);
  EXPECT_EQ(once[0].frames.size(), kMaxFramesPerInputs);
  // Reliably: every frame, in runs of at most 32.
  std::vector<Inputs> all = kept.Lacked(12, -1, true);
  ASSERT_EQ(all.size(), 4u);  // 32 + 8 of machine 0, then of machine 1
  EXPECT_EQ(all[1].first, kLeadFrames + 32);
  EXPECT_EQ(all[1].frames.size(), 8u);
  EXPECT_EQ(all[3].machine, 1);
  EXPECT_EQ(all[3].frames.back(), Frames(1, kLeadFrames + 39, 1).frames[0]);
  // Only machine 1's, as the host passes new input on.
  std::vector<Inputs> only = kept.Lacked(12, 1, false);
  ASSERT_EQ(only.size(), 1u);
  EXPECT_EQ(only[0].machine, 1);
  EXPECT_TRUE(kept.Lacked(99, -1, true).empty()) << "no such receiver";
}

TEST_F(KeptInputsTest, InputIsKeptUntilEveryReceiverHasIt) {
  EXPECT_EQ(kept.Size(), 80u);
  // Receiver 11 has machine 0's input up to frame 13; receiver 12 has nothing yet.
  ASSERT_TRUE(kept.TakeAcks(11, Acks(0b001, {kLeadFrames + 10, 0, 0, 0}), 0b111));
  kept.Trim();
  EXPECT_EQ(kept.Size(), 80u) << "receiver 12 still lacks all of it";
  ASSERT_TRUE(kept.TakeAcks(12, Acks(0b011, {kLeadFrames + 20, kLeadFrames + 5, 0, 0}), 0b111));
  kept.Trim();
  // Machine 0: the lower of 13 and 23; machine 1: receiver 12's 8 (11 is machine 1 itself).
  EXPECT_EQ(kept.Size(), 30u + 35u);
  EXPECT_EQ(kept.Lacked(11, 0, false)[0].first, kLeadFrames + 10);
  // An older acknowledgement changes nothing: what was had stays had.
  ASSERT_TRUE(kept.TakeAcks(12, Acks(0b001, {kLeadFrames, 0, 0, 0}), 0b111));
  EXPECT_EQ(kept.Has(12, 0), kLeadFrames + 20);
  // A receiver gone: the others' needs alone count; with nobody, nothing is kept.
  kept.RemoveReceiver(12);
  kept.Trim();
  EXPECT_EQ(kept.Size(), 30u);
  kept.RemoveReceiver(11);
  kept.Trim();
  EXPECT_EQ(kept.Size(), 0u);
  EXPECT_EQ(kept.End(0), kLeadFrames + 40) << "what was sent stays counted";
}

TEST_F(KeptInputsTest, AcknowledgingInputNeverSentIsRefused) {
  struct Case {
    const char* what;
    Inputs acks;
    uint8_t counted;
    bool taken;
  };
  const Case cases[] = {
      {"all that was sent", Acks(0b011, {kLeadFrames + 40, kLeadFrames + 40, 0, 0}), 0b111, true},
      {"one frame past it", Acks(0b001, {kLeadFrames + 41, 0, 0, 0}), 0b111, false},
      {"a machine that sent nothing", Acks(0b100, {0, 0, kLeadFrames + 1, 0}), 0b111, false},
      // A peer answers for its own input alone: the host's word on the others is not its.
      {"of a machine not counted", Acks(0b100, {0, 0, 1000, 0}), 0b011, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kept.TakeAcks(11, c.acks, c.counted), c.taken);
  }
}

TEST_F(KeptInputsTest, AReceiverThatLetsInputPileUpIsFoundOut) {
  EXPECT_EQ(kept.OverLimit(), std::make_pair(-1, -1));
  // Machine 0 goes on sending; receiver 11 keeps up, 12 says nothing.
  const uint32_t end = kLeadFrames + kKeptLimit + 1;
  kept.Keep(0, Frames(0, kLeadFrames, end - kLeadFrames), kLeadFrames + 40, end);
  ASSERT_TRUE(kept.TakeAcks(11, Acks(0b001, {end, 0, 0, 0}), 0b111));
  kept.Trim();
  EXPECT_EQ(kept.OverLimit(), std::make_pair(0, 12));
  ASSERT_TRUE(kept.TakeAcks(12, Acks(0b001, {end - 10, 0, 0, 0}), 0b111));
  kept.Trim();
  EXPECT_EQ(kept.OverLimit(), std::make_pair(-1, -1));
}

}  // namespace
}  // namespace vt::net
