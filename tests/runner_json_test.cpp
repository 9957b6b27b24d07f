// The dump writer: every string and number it writes must read back exactly, and the
// output must be strict JSON whatever bytes the game hands it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "headless/json_writer.h"
#include "support/runner_json_check.h"

namespace {

using vt::headless::JsonWriter;

// Each string goes through the writer as the one element of an array and back through the
// checker's parser. `expect` differs from `in` only where `in` is not valid UTF-8: there each bad
// byte comes back as its own U+FFFD, so the three bytes ED A0 80 give three of them.
TEST(RunnerJson, StringsReadBackExactly) {
  // std::string, not const char*, so that the case with a NUL inside keeps all 9 of its bytes.
  const struct {
    std::string in, expect;
  } cases[] = {
      {"plain", "plain"},
      {"quote \" and backslash \\", "quote \" and backslash \\"},
      {"tab\tnewline\ncr\r", "tab\tnewline\ncr\r"},
      {std::string("nul\0bell\x07", 9), std::string("nul\0bell\x07", 9)},
      {"\x7f", "\x7f"},
      {"Вертушан: В БОЙ!", "Вертушан: В БОЙ!"},
      {"emoji \xF0\x9F\x98\x80", "emoji \xF0\x9F\x98\x80"},
      // Stray Windows-1251 bytes and broken sequences must not break the file.
      {"\xC2\xE5\xF0", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"cut \xD0", "cut \xEF\xBF\xBD"},
      {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    JsonWriter w;
    w.BeginArray();
    w.String(c.in);
    w.EndArray();
    jcheck::Value v;
    std::string err;
    ASSERT_TRUE(jcheck::Parse(w.Text(), v, err)) << err << " in " << w.Text();
    // Stops the test before arr[0] would read past an empty array.
    ASSERT_EQ(v.arr.size(), 1u);
    EXPECT_EQ(v.arr[0].str, c.expect) << w.Text();
  }
}

TEST(RunnerJson, NumbersReadBackExactlyAndIntegersHaveNoPoint) {
  // Compared below with ==, so the writer must give enough digits for each to parse to the same
  // double, from the smallest subnormal, 5e-324, to the largest finite value.
  const double doubles[] = {0.1,    -2.5,          1.0 / 3.0, 1e300,
                            5e-324, 123456789.125, -1e-7,     std::numeric_limits<double>::max()};
  JsonWriter w;
  w.BeginObject();
  w.Key("d");
  w.BeginArray();
  for (double d : doubles) w.Double(d);
  w.EndArray();
  w.Key("whole");
  w.Double(40.0);
  w.Key("int");
  w.Int(-2147483648LL);
  w.Key("nan");
  // JSON has no way to write NaN or an infinity; both must come out as null.
  w.Double(std::nan(""));
  w.Key("inf");
  w.Double(-std::numeric_limits<double>::infinity());
  w.EndObject();

  jcheck::Value v;
  std::string err;
  ASSERT_TRUE(jcheck::Parse(w.Text(), v, err)) << err << " in " << w.Text();
  const jcheck::Value& d = v.at("d");
  ASSERT_EQ(d.arr.size(), std::size(doubles));
  for (size_t i = 0; i < std::size(doubles); ++i) EXPECT_EQ(d.arr[i].num, doubles[i]);
  // Looked for in the text, since 40 and 40.0 parse to the same number. The comma in the pattern
  // shows that nothing such as ".0" follows the digits, so "whole" and "int" must each have
  // another key after them.
  EXPECT_NE(w.Text().find("\"whole\": 40,"), std::string::npos) << w.Text();
  EXPECT_NE(w.Text().find("\"int\": -2147483648,"), std::string::npos);
  EXPECT_EQ(v.at("nan").type, jcheck::Value::Null);
  EXPECT_EQ(v.at("inf").type, jcheck::Value::Null);
}

// Empty and filled containers are each followed by a sibling or a close, where a comma is easily
// lost or doubled.
TEST(RunnerJson, NestedContainersStayValid) {
  JsonWriter w;
  w.BeginObject();
  w.Key("empty");
  w.BeginArray();
  w.EndArray();
  w.Key("records");
  w.BeginArray();
  for (int i = 0; i < 3; ++i) {
    w.BeginObject();
    w.Key("i");
    w.Int(i);
    w.Key("inner");
    w.BeginObject();
    w.EndObject();
    w.Key("list");
    w.BeginArray();
    w.Bool(true);
    w.Null();
    w.EndArray();
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  jcheck::Value v;
  std::string err;
  ASSERT_TRUE(jcheck::Parse(w.Text(), v, err)) << err << " in " << w.Text();
  EXPECT_TRUE(v.at("empty").arr.empty());
  ASSERT_EQ(v.at("records").arr.size(), 3u);
  EXPECT_EQ(v.at("records").arr[2].at("i").num, 2);
}

// The checker itself must refuse what is not JSON, or the tests above prove nothing.
TEST(RunnerJson, CheckerRefusesBrokenText) {
  // Among these are a raw control character, an unknown escape, a second value after the first, a
  // lead byte with no continuation and a lone surrogate.
  const char* bad[] = {
      "",      "{",          "[1,]",       "{\"a\":1,}", "{'a':1}",      "[01]",
      "[1.]",  "[.5]",       "[\"\x01\"]", "[\"\\x\"]",  "[1] [2]",      "{\"a\" 1}",
      "[nul]", "[\"\xC2\"]", "[+1]",       "[NaN]",      "[\"\\ud800\"]"};
  for (const char* text : bad) {
    jcheck::Value v;
    std::string err;
    EXPECT_FALSE(jcheck::Parse(text, v, err)) << text;
  }
}

}  // namespace
