#pragma once
// Little-endian bytes, as every binary file and message of the game stores its numbers: a
// writer that appends to a buffer and a reader that never reads past its end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

// Appends numbers, low byte first, to a buffer it does not own.
class LeWriter {
 public:
  explicit LeWriter(std::vector<uint8_t>& out) : out_(out) {}

  // The low `n` bytes of `v` (n at most 8).
  void Le(uint64_t v, size_t n) {
    for (size_t i = 0; i < n; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint32_t v) { Le(v, 2); }
  void U32(uint32_t v) { Le(v, 4); }
  void U64(uint64_t v) { Le(v, 8); }
  void Bytes(const uint8_t* p, size_t n) { out_.insert(out_.end(), p, p + n); }
  void Bytes(const std::string& s) { out_.insert(out_.end(), s.begin(), s.end()); }
  // Where the next byte goes; a place for a number filled in later by SetU32At.
  size_t Size() const { return out_.size(); }
  void SetU32At(size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) out_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }

 private:
  std::vector<uint8_t>& out_;
};

// Reads numbers, low byte first, from bytes it does not own. A read past the end fails: it
// gives 0 (or null), and the reader stays failed, so a caller may read a whole record and ask
// Ok() once.
class LeReader {
 public:
  LeReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit LeReader(const std::vector<uint8_t>& data) : LeReader(data.data(), data.size()) {}

  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }
  size_t Pos() const { return pos_; }
  size_t Left() const { return ok_ ? size_ - pos_ : 0; }
  bool AtEnd() const { return ok_ && pos_ == size_; }

  // `n` bytes (at most 8) as a number.
  uint64_t Le(size_t n) {
    const uint8_t* p = Take(n);
    uint64_t v = 0;
    for (size_t i = 0; p && i < n; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
  }
  uint8_t U8() { return static_cast<uint8_t>(Le(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Le(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Le(4)); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  uint64_t U64() { return Le(8); }
  // The next `n` bytes, or null (and failed) when fewer are left.
  const uint8_t* Take(size_t n) {
    if (!ok_ || size_ - pos_ < n) {
      ok_ = false;
      return nullptr;
    }
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// The helpers for a number at a known place, for records of fixed layout.
inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
  LeWriter(out).U16(v);
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  LeWriter(out).U32(v);
}
inline void PutInt32At(uint8_t* p, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint16_t GetU16(const uint8_t* p) {
  return LeReader(p, 2).U16();
}
inline uint32_t GetU32(const uint8_t* p) {
  return LeReader(p, 4).U32();
}
inline int32_t GetInt32(const uint8_t* p) {
  return static_cast<int32_t>(GetU32(p));
}

}  // namespace vt
