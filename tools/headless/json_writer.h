#pragma once
// A small JSON writer for state dumps. Output is byte-for-byte stable for equal input:
// doubles in their shortest round-trip form, integers without a decimal point. Members of
// the top object and records of top-level arrays go on lines of their own, the rest inline.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vt::headless {

class JsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The member name for the next value (objects only).
  void Key(std::string_view name);

  // UTF-8; bytes that are not valid UTF-8 come out as U+FFFD, so the result stays valid.
  void String(std::string_view utf8);
  void Int(int64_t v);
  void Double(double v);  // null for NaN and infinities, which JSON cannot hold
  void Bool(bool v);
  void Null();

  const std::string& Text() const { return out_; }

 private:
  struct Level {
    bool object;
    int count = 0;
    bool broke = false;  // some member was put on a line of its own
  };
  void BeforeValue(bool isContainer);
  void Close(char bracket);
  void Newline(size_t depth);

  std::string out_;
  std::vector<Level> stack_;
  bool afterKey_ = false;
};

// The JSON text of a string, quotes included.
std::string JsonQuote(std::string_view utf8);
// The shortest text that reads back as exactly `v` (finite values only).
std::string JsonNumber(double v);

}  // namespace vt::headless
