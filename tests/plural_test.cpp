/*
 * Checks that CountOf puts after a number the one of three word forms its last digits call for.
 */
#include "engine/plural.h"

#include <gtest/gtest.h>

namespace {

TEST(CountOf, RussianFormsFollowTheLastDigits) {
  const struct {
    // 11 to 14 take the third form, also in 111 and 112, and -3 goes by its 3.
    int64_t n;
    const char* want;
  } cases[] = {{0, "0 записей"},     {1, "1 запись"},      {2, "2 записи"},    {4, "4 записи"},
               {5, "5 записей"},     {11, "11 записей"},   {12, "12 записей"}, {14, "14 записей"},
               {21, "21 запись"},    {22, "22 записи"},    {25, "25 записей"}, {101, "101 запись"},
               {111, "111 записей"}, {112, "112 записей"}, {-3, "-3 записи"}};
  for (const auto& c : cases) {
    EXPECT_EQ(vt::CountOf(c.n, "запись", "записи", "записей"), c.want) << c.n;
  }
}

}  // namespace
