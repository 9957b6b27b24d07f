// The network game's socket-free guards: the hashes compared stay bounded whatever a machine
// sends, and the machine that holds the others up is found, whether silent or dripping.
#include <gtest/gtest.h>

#include <cstdint>

#include "net/hash_check.h"
#include "net/lockstep.h"
#include "net/stall_watch.h"

namespace vt::net {
namespace {

TEST(NetHashCheck, HashesNoHonestMachineSendsAreRefused) {
  const struct {
    const char* what;
    uint32_t frame;
    bool refused;
  } cases[] = {
      {"frame 0, never hashed", 0, true},
      {"between the hashed frames", 31, true},
      {"the next hashed frame", 60, false},
      {"the same frame again", 60, true},
      {"a frame before the last", 30, true},
      {"far ahead", 90 + kMaxAhead + kHashEvery, true},
      {"as far ahead as may be", 60 + kHashEvery * (kMaxAhead / kHashEvery), false},
  };
  HashCheck check;
  check.Own(30, 7);
  for (const auto& c : cases) {
    const HashCheck::Result r = check.Their(1, c.frame, 7, 60);
    EXPECT_EQ(!r.refused.empty(), c.refused) << c.what << ": " << r.refused;
  }
}

TEST(NetHashCheck, HashesAreComparedWhicheverComesFirst) {
  HashCheck check;
  EXPECT_FALSE(check.Own(30, 1).differ);
  EXPECT_FALSE(check.Their(1, 30, 1, 31).differ) << "after this machine's own";
  EXPECT_FALSE(check.Their(1, 60, 2, 31).differ) << "before it: kept";
  const HashCheck::Result r = check.Own(60, 3);
  EXPECT_TRUE(r.differ);
  EXPECT_EQ(r.frame, 60u);
  EXPECT_EQ(check.Compared(), 2u);
  EXPECT_TRUE(check.Their(2, 60, 9, 61).differ) << "each machine compared";
}

// The game's end is hashed after whatever frame it came: the machines that end at one frame
// alike agree; one that ends elsewhere, or plays on past another's end, is out of step,
// whichever hash comes first. Nothing comes after a machine's end.
TEST(NetHashCheck, TheGamesEndIsComparedWhereverItComes) {
  struct Hashed {
    bool own;
    uint32_t frame;
    uint64_t hash;
    bool end;
  };
  const struct {
    const char* what;
    std::vector<Hashed> order;
    bool differ;
    uint32_t frame;
  } cases[] = {
      {"both end at 47, theirs first", {{false, 47, 5, true}, {true, 47, 5, true}}, false, 0},
      {"both end at 47, own first", {{true, 47, 5, true}, {false, 47, 5, true}}, false, 0},
      {"both end at 60, after its hash",
       {{true, 60, 5, false}, {true, 60, 5, true}, {false, 60, 5, false}, {false, 60, 5, true}},
       false,
       0},
      {"both end at 60, theirs first",
       {{false, 60, 5, false}, {false, 60, 5, true}, {true, 60, 5, false}, {true, 60, 5, true}},
       false,
       0},
      {"alike frame, not alike state", {{false, 47, 5, true}, {true, 47, 6, true}}, true, 47},
      {"theirs ended at 47, this one played on to 60",
       {{false, 47, 5, true}, {true, 60, 5, false}},
       true,
       47},
      {"this one at 60 already when theirs ended at 47",
       {{true, 60, 5, false}, {false, 47, 5, true}},
       true,
       47},
      {"theirs ended at 60, this one hashed 60 and went on",
       {{false, 60, 5, true}, {true, 60, 5, false}, {true, 90, 5, false}},
       true,
       60},
      {"this one ended at 50, theirs at 47", {{true, 50, 5, true}, {false, 47, 5, true}}, true, 47},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HashCheck check;
    check.Own(30, 1);
    EXPECT_FALSE(check.Their(1, 30, 1, 31).differ);
    HashCheck::Result last;
    for (const Hashed& h : c.order) {
      const HashCheck::Result r =
          h.own ? check.Own(h.frame, h.hash, h.end) : check.Their(1, h.frame, h.hash, 61, h.end);
      EXPECT_EQ(r.refused, "");
      if (r.differ && !last.differ) last = r;
    }
    EXPECT_EQ(last.differ, c.differ);
    if (c.differ) {
      EXPECT_EQ(last.frame, c.frame);
    }
  }
  HashCheck check;
  EXPECT_EQ(check.Their(1, 47, 5, 40, true).refused, "");
  EXPECT_NE(check.Their(1, 60, 5, 40).refused, "") << "a hash after its end";
}

// A machine far behind may still send a hash of a frame kept; older ones are refused, and
// nothing a machine sends makes the check hold more than a few dozen hashes.
TEST(NetHashCheck, WhatIsHeldStaysBounded) {
  HashCheck check;
  uint32_t frame = 0;
  for (int n = 0; n < 1000; ++n) check.Own(frame += kHashEvery, 1);
  EXPECT_EQ(check.Held(), HashCheck::kOwnKept);
  const uint32_t oldest = frame - (HashCheck::kOwnKept - 1) * kHashEvery;
  EXPECT_EQ(check.Their(1, oldest, 1, frame).refused, "") << "the oldest kept";
  EXPECT_NE(check.Their(2, oldest - kHashEvery, 1, frame).refused, "") << "too old to compare";
  for (uint32_t f = frame + kHashEvery; f <= frame + kMaxAhead; f += kHashEvery) {
    for (int m = 1; m < kMachines; ++m) check.Their(m, f, 1, frame);
  }
  EXPECT_LE(check.Held(), HashCheck::kOwnKept + 3 * (kMaxAhead / kHashEvery));
}

TEST(NetStallWatch, TheMachineThatHoldsTheOthersUpIsFound) {
  const struct {
    const char* what;
    int64_t waitMs;   // each wait for machine 2
    int64_t everyMs;  // one wait begins this often
    int64_t totalMs;  // for this long
    bool over;
  } cases[] = {
      {"silent", 6000, 6000, 6000, true},
      {"a frame every 10 s", 10000, 10000, 12000, true},
      {"a frame a second", 990, 1000, 8000, true},
      {"a short delay now and then", 200, 1000, 60000, false},
      {"slower than the others: a moment every frame", 20, 30, 60000, false},
      {"a long delay once", 4000, 60000, 60000, false},
      {"two long delays far apart", 4000, 30000, 60000, false},
  };
  for (const auto& c : cases) {
    StallWatch w;
    int64_t now = 1000000;
    int over = -1;
    for (int64_t t = 0; t < c.totalMs && over < 0; t += 10) {
      const bool waiting = t % c.everyMs < c.waitMs;
      // Machine 1 is always a little late too, but never for long.
      const uint8_t lacking =
          static_cast<uint8_t>((waiting ? 1 << 2 : 0) | (t % 1000 < 20 ? 2 : 0));
      w.Look(lacking, now + t);
      over = w.OverLimit();
    }
    EXPECT_EQ(over, c.over ? 2 : -1) << c.what;
  }
}

TEST(NetStallWatch, AMachineForgottenStartsAfresh) {
  StallWatch w;
  for (int64_t t = 0; t <= 6000; t += 10) w.Look(0b10, t);
  ASSERT_EQ(w.OverLimit(), 1);
  w.Forget(1);
  EXPECT_EQ(w.OverLimit(), -1);
  w.Look(0b10, 6100);
  EXPECT_EQ(w.HeldUpMs(1), 0) << "the time before it was forgotten is not charged";
}

}  // namespace
}  // namespace vt::net
