/*
 * A recursive descent parser that builds a tree of Value from text. The Read methods share one
 * position: each starts on the first character of its item and, on success, leaves the position
 * just past it. A failure records its reason and returns false through every level, and
 * ReadDocument adds the byte offset. Parse and ParseFile are the ways in.
 */
#pragma once
// A strict little JSON reader for the runner tests: it refuses anything RFC 8259 refuses
// (trailing commas, bad escapes, raw control characters, broken UTF-8, loose numbers),
// so a dump that reads here reads anywhere.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace jcheck {

// Only the member that matches `type` carries meaning. Object members keep their order in the
// text, and repeated keys are all kept.
struct Value {
  enum Type { Null, Bool, Number, String, Array, Object } type = Null;
  bool b = false;
  double num = 0;
  std::string str;
  std::vector<Value> arr;
  std::vector<std::pair<std::string, Value>> obj;

  // The first of repeated keys wins. On a value that is not an object the list is empty, so the
  // result is nullptr.
  const Value* find(const std::string& key) const {
    for (const auto& [k, v] : obj) {
      if (k == key) return &v;
    }
    return nullptr;
  }
  // A missing key gives a shared Null value, so lookups can be chained without checks. Use find to
  // tell a missing member from one that is null.
  const Value& at(const std::string& key) const {
    static const Value kMissing;
    const Value* v = find(key);
    return v ? *v : kMissing;
  }
};

class Reader {
 public:
  // The text is held by reference and must outlive the reader.
  explicit Reader(const std::string& s) : s_(s) {}

  bool ReadDocument(Value& v, std::string& err) {
    SkipWs();
    if (!ReadValue(v, 0)) {
      err = error_ + " at byte " + std::to_string(pos_);
      return false;
    }
    SkipWs();
    // Only whitespace may follow the value: "1 2" fails at byte 2.
    if (pos_ != s_.size()) {
      err = "text after the value at byte " + std::to_string(pos_);
      return false;
    }
    return true;
  }

 private:
  // Returns false so that a caller can record and leave in one statement. A later reason replaces
  // an earlier one.
  bool Fail(const char* why) {
    error_ = why;
    return false;
  }
  bool AtEnd() const { return pos_ >= s_.size(); }
  // The end reads as '\0', which no rule of the grammar accepts outside a string, so most callers
  // need no separate end check.
  char Peek() const { return AtEnd() ? '\0' : s_[pos_]; }
  void SkipWs() {
    while (!AtEnd() &&
           (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
      ++pos_;
  }
  // The position moves only on a full match, so an error points at the start of the word.
  bool Literal(const char* word) {
    for (size_t i = 0; word[i]; ++i) {
      if (pos_ + i >= s_.size() || s_[pos_ + i] != word[i]) return Fail("bad literal");
    }
    pos_ += std::char_traits<char>::length(word);
    return true;
  }

  bool ReadValue(Value& v, int depth) {
    // Bounds the recursion, and so the stack. The outermost value has depth 0.
    if (depth > 64) return Fail("nested too deep");
    switch (Peek()) {
      case '{':
        return ReadObject(v, depth);
      case '[':
        return ReadArray(v, depth);
      case '"':
        v.type = Value::String;
        return ReadString(v.str);
      case 't':
        v.type = Value::Bool;
        v.b = true;
        return Literal("true");
      case 'f':
        v.type = Value::Bool;
        v.b = false;
        return Literal("false");
      case 'n':
        v.type = Value::Null;
        return Literal("null");
      // Anything else, the end of the text included, is tried as a number and fails there as "bad
      // number".
      default:
        v.type = Value::Number;
        return ReadNumber(v.num);
    }
  }

  bool ReadObject(Value& v, int depth) {
    v.type = Value::Object;
    ++pos_;
    SkipWs();
    // A closing brace is accepted here or after a member, not after a comma, so {"a":1,} fails for
    // want of a key.
    if (Peek() == '}') {
      ++pos_;
      return true;
    }
    for (;;) {
      SkipWs();
      std::string key;
      if (Peek() != '"') return Fail("expected a key");
      if (!ReadString(key)) return false;
      SkipWs();
      if (Peek() != ':') return Fail("expected ':'");
      ++pos_;
      SkipWs();
      Value member;
      if (!ReadValue(member, depth + 1)) return false;
      v.obj.emplace_back(std::move(key), std::move(member));
      SkipWs();
      if (Peek() == ',') {
        ++pos_;
        continue;
      }
      if (Peek() == '}') {
        ++pos_;
        return true;
      }
      return Fail("expected ',' or '}'");
    }
  }

  bool ReadArray(Value& v, int depth) {
    v.type = Value::Array;
    ++pos_;
    SkipWs();
    // The empty array is settled before the loop. In [1,] the bracket after the comma goes to
    // ReadValue and is refused.
    if (Peek() == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      SkipWs();
      Value item;
      if (!ReadValue(item, depth + 1)) return false;
      v.arr.push_back(std::move(item));
      SkipWs();
      if (Peek() == ',') {
        ++pos_;
        continue;
      }
      if (Peek() == ']') {
        ++pos_;
        return true;
      }
      return Fail("expected ',' or ']'");
    }
  }

  // Checks the grammar by hand first, because strtod alone would also take forms such as "+1",
  // ".5" or "inf".
  bool ReadNumber(double& out) {
    const size_t start = pos_;
    auto digits = [&] {
      size_t n = 0;
      while (Peek() >= '0' && Peek() <= '9') ++pos_, ++n;
      return n;
    };
    if (Peek() == '-') ++pos_;
    // A leading zero must stand alone: "012" stops after the 0 and is refused by the digit check
    // below, while "0.5" goes on.
    if (Peek() == '0') {
      ++pos_;
    } else if (digits() == 0) {
      return Fail("bad number");
    }
    if (Peek() == '.') {
      ++pos_;
      if (digits() == 0) return Fail("bad fraction");
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++pos_;
      if (Peek() == '+' || Peek() == '-') ++pos_;
      if (digits() == 0) return Fail("bad exponent");
    }
    if (Peek() >= '0' && Peek() <= '9') return Fail("leading zero");
    // Range is not checked: 1e999 becomes infinity.
    out = std::strtod(s_.substr(start, pos_ - start).c_str(), nullptr);
    return true;
  }

  // Encodes one code point in one to four bytes: 0x20AC gives E2 82 AC. Callers rule out
  // surrogates beforehand.
  static void PutUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  // Takes exactly four digits of either case: "00e9" gives 233. The end of the text counts as a
  // bad digit.
  bool Hex4(uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      char c = Peek();
      int d = (c >= '0' && c <= '9')   ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) return Fail("bad \\u escape");
      out = out * 16 + static_cast<uint32_t>(d);
      ++pos_;
    }
    return true;
  }

  // Appends to `out` without clearing it, so callers pass an empty string.
  bool ReadString(std::string& out) {
    ++pos_;  // opening quote
    for (;;) {
      if (AtEnd()) return Fail("unterminated string");
      const unsigned char c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return Fail("raw control character in string");
      if (c == '\\') {
        ++pos_;
        // A backslash at the very end reads as '\0' here and falls through to "bad escape".
        const char e = Peek();
        ++pos_;
        switch (e) {
          case '"':
            out.push_back('"');
            break;
          case '\\':
            out.push_back('\\');
            break;
          case '/':
            out.push_back('/');
            break;
          case 'b':
            out.push_back('\b');
            break;
          case 'f':
            out.push_back('\f');
            break;
          case 'n':
            out.push_back('\n');
            break;
          case 'r':
            out.push_back('\r');
            break;
          case 't':
            out.push_back('\t');
            break;
          case 'u': {
            uint32_t cp;
            if (!Hex4(cp)) return false;
            if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail("lone low surrogate");
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              uint32_t lo;
              if (!Literal("\\u") || !Hex4(lo) || lo < 0xDC00 || lo > 0xDFFF)
                return Fail("lone high surrogate");
              // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
              cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            }
            PutUtf8(out, cp);
            break;
          }
          default:
            return Fail("bad escape");
        }
        continue;
      }
      // Raw bytes must form valid UTF-8.
      size_t n = c < 0x80                   ? 1
                 : (c >= 0xC2 && c <= 0xDF) ? 2
                 : (c >= 0xE0 && c <= 0xEF) ? 3
                 : (c >= 0xF0 && c <= 0xF4) ? 4
                                            : 0;
      // A length of 0 means a byte that cannot start a sequence. The size check keeps the loop
      // below inside the text.
      if (n == 0 || pos_ + n > s_.size()) return Fail("bad UTF-8");
      uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1Fu) : n == 3 ? (c & 0x0Fu) : (c & 0x07u);
      for (size_t k = 1; k < n; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s_[pos_ + k]);
        if ((cc & 0xC0) != 0x80) return Fail("bad UTF-8");
        cp = (cp << 6) | (cc & 0x3Fu);
      }
      // Refuses code points written longer than needed (E0 80 80), those past the Unicode limit
      // (F4 90 80 80 gives 0x110000) and encoded surrogates. Overlong two-byte forms are already
      // out, as C0 and C1 start nothing.
      if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
          (cp >= 0xD800 && cp <= 0xDFFF))
        return Fail("bad UTF-8");
      out.append(s_, pos_, n);
      pos_ += n;
    }
  }

  const std::string& s_;
  size_t pos_ = 0;
  std::string error_;
};

inline bool Parse(const std::string& text, Value& out, std::string& err) {
  // Objects and arrays are appended to, so an earlier result has to go first. After a failure
  // `out` may hold part of the tree.
  out = Value();
  return Reader(text).ReadDocument(out, err);
}

// The same of a whole file (a runner's dump); a file that cannot be read fails as empty text.
inline bool ParseFile(const std::string& path, Value& out, std::string& err) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), out, err);
}

}  // namespace jcheck
