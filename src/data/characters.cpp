#include "data/characters.h"
namespace vt {
bool LoadCharacterFile(const std::string&, TPlayerStack&) { return false; }  // TODO
TPlayerStack DecodeCharacterRecords(const std::vector<uint8_t>&) { return {}; }
std::vector<uint8_t> EncodeCharacterRecord(const TPlayerStackItem&) { return std::vector<uint8_t>(1040); }
}  // namespace vt
