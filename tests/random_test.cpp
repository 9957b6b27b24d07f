#include "engine/random.h"

#include <gtest/gtest.h>

#include <set>

// Scripts and tests seed with small numbers; the first draws must not all be 0 then
// (player 1 would always start in column 0).
TEST(Random, SmallSeedsStillSpreadTheFirstDraw) {
  std::set<int> first;
  for (uint64_t seed = 1; seed <= 20; seed++) {
    vt::Rng r;
    r.Seed(seed);
    first.insert(r.Random(20));
  }
  EXPECT_GT(first.size(), 8u);
}

TEST(Random, SameSeedSameDrawsAndRangesHold) {
  vt::Rng a, b;
  a.Seed(12345);
  b.Seed(12345);
  for (int i = 0; i < 1000; i++) {
    int x = a.Random(7);
    ASSERT_EQ(x, b.Random(7));
    ASSERT_GE(x, 0);
    ASSERT_LT(x, 7);
    double d = a.RandomReal();
    ASSERT_EQ(d, b.RandomReal());
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  EXPECT_EQ(a.Random(0), 0);
}
