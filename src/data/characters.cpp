/*
 * Converts between the fixed 1040-byte character records on disk and TPlayerStackItem values. The
 * offsets below are the single description of the layout, shared by decoding and encoding, so both
 * directions change together. Loading reads the whole file, passes a read failure on unchanged,
 * and otherwise decodes the records in file order.
 */
#include "data/characters.h"

#include <algorithm>
#include <cstddef>

#include "engine/files.h"
#include "engine/le_bytes.h"

namespace vt {

namespace {

constexpr size_t kRecordSize = 1040;
constexpr size_t kHealthAt = 0;
constexpr size_t kSpeedAt = 4;
constexpr size_t kPowerAt = 8;
constexpr size_t kNameAt = 12;
// Each text starts where the field before it ends: 12 + 256 = 268, then 524, 780, and 780 + 256 =
// 1036 for the image index.
constexpr size_t kDescriptionAt[3] = {268, 524, 780};
// One byte is used here; the three after it fill the record to 1040, are ignored on reading and
// written as zeros.
constexpr size_t kImageIndexAt = 1036;
constexpr size_t kStringField = 256;  // one length byte and up to 255 characters

// The length byte is taken as it stands: at most 255 characters, which always fit the field.
std::string GetShortString(const uint8_t* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

void PutShortString(uint8_t* p, const std::string& s) {
  // Longer text is cut to what the length byte can count: 300 bytes are stored as the first 255.
  size_t n = std::min(s.size(), kStringField - 1);
  p[0] = static_cast<uint8_t>(n);
  std::copy_n(s.begin(), n, p + 1);
}

TPlayerStackItem DecodeRecord(const uint8_t* r) {
  TPlayerStackItem item;
  item.Health = GetInt32(r + kHealthAt);
  item.Speed = GetInt32(r + kSpeedAt);
  item.Power = GetInt32(r + kPowerAt);
  item.Name = GetShortString(r + kNameAt);
  for (size_t k = 0; k < 3; ++k) item.Description[k] = GetShortString(r + kDescriptionAt[k]);
  item.ImageIndex = r[kImageIndexAt];
  return item;
}

}  // namespace

TPlayerStack DecodeCharacterRecords(const std::vector<uint8_t>& data) {
  TPlayerStack list;
  // For example, 2100 bytes give two records and the last 20 are dropped; fewer than 1040 give an
  // empty list.
  size_t count = data.size() / kRecordSize;  // a part-filled last record is not a record
  list.reserve(count);
  for (size_t i = 0; i < count; ++i) list.push_back(DecodeRecord(data.data() + i * kRecordSize));
  return list;
}

std::vector<uint8_t> EncodeCharacterRecord(const TPlayerStackItem& item) {
  std::vector<uint8_t> r(kRecordSize, 0);
  PutInt32At(&r[kHealthAt], item.Health);
  PutInt32At(&r[kSpeedAt], item.Speed);
  PutInt32At(&r[kPowerAt], item.Power);
  PutShortString(&r[kNameAt], item.Name);
  for (size_t k = 0; k < 3; ++k) PutShortString(&r[kDescriptionAt[k]], item.Description[k]);
  r[kImageIndexAt] = item.ImageIndex;
  return r;
}

Outcome<TPlayerStack> LoadCharacterFile(const std::string& gameName) {
  const Outcome<std::vector<uint8_t>> data = ReadWholeFile(gameName);
  if (!data) return data.Failure();
  return DecodeCharacterRecords(*data);
}

}  // namespace vt
