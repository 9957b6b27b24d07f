/*
 * Checks the result type that holds either a value or a failure with a message and a reason, using
 * a small digit parser to produce both cases.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/outcome.h"

namespace vt {
namespace {

Outcome<std::vector<int>> Digits(const std::string& text) {
  std::vector<int> out;
  for (char c : text) {
    if (c < '0' || c > '9')
      return Fail("Это не число.", "not a digit at " + std::to_string(out.size()));
    out.push_back(c - '0');
  }
  return out;
}

TEST(Outcome, CarriesAValueOrBothTextsOfAFailure) {
  auto good = Digits("42");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->size(), 2u);
  EXPECT_EQ(good.Message(), "");

  auto bad = Digits("4x");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.Failure().message, "Это не число.");
  EXPECT_EQ(bad.Failure().reason, "not a digit at 1");
  EXPECT_EQ(bad.Message(), "Это не число.");
}

TEST(Outcome, AFailureWithoutReasonLogsItsMessage) {
  Outcome<> done;
  EXPECT_TRUE(done);
  Outcome<> failed = Fail("Не вышло.");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.Failure().reason, "Не вышло.");
}

}  // namespace
}  // namespace vt
