/*
 * Builds JSON text in out_, with stack_ holding one Level for each container still open. Values
 * and opening brackets go through BeforeValue, which settles the comma, the space or line break,
 * and whether a value is allowed there. Key does the same for member names and sets afterKey_,
 * which the next value clears. Wrong nesting throws logic_error, so misuse stops the dump instead
 * of giving broken text.
 */
#include "headless/json_writer.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace vt::headless {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n;
  uint32_t cp;
  // C0 and C1 could only begin overlong two-byte forms, so the range starts at C2 and this length
  // needs no check below. The lead byte gives its low bits to cp: E2 82 AC starts as 2, then
  // becomes 0x82 and 0x20AC.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid; this also keeps the loop within
  // s.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return n;
}

}  // namespace

std::string JsonQuote(std::string_view s) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
      ++i;
    } else if (c < 0x20) {
      switch (c) {
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 15]);
      }
      ++i;
    } else {
      size_t n = Utf8SequenceLength(s, i);
      if (n == 0) {
        out += "\\ufffd";
        // Only one byte is skipped, so a valid character right after a stray lead byte survives:
        // C3 41 gives one replacement character and then A.
        ++i;
      } else {
        out.append(s.substr(i, n));
        i += n;
      }
    }
  }
  out.push_back('"');
  return out;
}

std::string JsonNumber(double v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  if (res.ec != std::errc()) throw std::runtime_error("number does not fit");
  return std::string(buf, res.ptr);
}

void JsonWriter::Newline(size_t depth) {
  out_.push_back('\n');
  out_.append(depth, ' ');
}

// Called before the value or bracket is written, while stack_ still describes the enclosing
// container.
void JsonWriter::BeforeValue(bool isContainer) {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (stack_.empty()) {
    if (!out_.empty()) throw std::logic_error("JSON: second top-level value");
    return;
  }
  Level& top = stack_.back();
  if (top.object) throw std::logic_error("JSON: value without a key");
  if (top.count++ > 0) out_.push_back(',');
  // Records of a top-level array get a line each; scalars stay on one line.
  if (stack_.size() == 2 && isContainer) {
    Newline(2);
    top.broke = true;
  } else if (top.count > 1) {
    out_.push_back(' ');
  }
}

void JsonWriter::Key(std::string_view name) {
  if (stack_.empty() || !stack_.back().object || afterKey_) {
    throw std::logic_error("JSON: key outside an object");
  }
  Level& top = stack_.back();
  if (top.count++ > 0) out_.push_back(',');
  if (stack_.size() == 1) {
    Newline(1);
    top.broke = true;
  } else if (top.count > 1) {
    out_.push_back(' ');
  }
  out_ += JsonQuote(name);
  out_ += ": ";
  afterKey_ = true;
}

void JsonWriter::BeginObject() {
  BeforeValue(true);
  out_.push_back('{');
  stack_.push_back({true});
}

void JsonWriter::BeginArray() {
  BeforeValue(true);
  out_.push_back('[');
  stack_.push_back({false});
}

void JsonWriter::Close(char bracket) {
  // A key still waiting for its value also blocks the close, since a member without a value is not
  // JSON.
  if (stack_.empty() || stack_.back().object != (bracket == '}') || afterKey_) {
    throw std::logic_error("JSON: unbalanced close");
  }
  // The level being closed is still on the stack, so size - 1 is the parent's depth: the top
  // object's brace gets no indent, a top-level array's bracket gets one space.
  if (stack_.back().broke) Newline(stack_.size() - 1);
  stack_.pop_back();
  out_.push_back(bracket);
  if (stack_.empty()) out_.push_back('\n');
}

void JsonWriter::EndObject() {
  Close('}');
}
void JsonWriter::EndArray() {
  Close(']');
}

void JsonWriter::String(std::string_view utf8) {
  BeforeValue(false);
  out_ += JsonQuote(utf8);
}

void JsonWriter::Int(int64_t v) {
  BeforeValue(false);
  out_ += std::to_string(v);
}

void JsonWriter::Double(double v) {
  BeforeValue(false);
  out_ += std::isfinite(v) ? JsonNumber(v) : "null";
}

void JsonWriter::Bool(bool v) {
  BeforeValue(false);
  out_ += v ? "true" : "false";
}

void JsonWriter::Null() {
  BeforeValue(false);
  out_ += "null";
}

}  // namespace vt::headless
