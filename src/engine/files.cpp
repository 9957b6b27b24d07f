#include "engine/files.h"
namespace vt {
std::string ResolvePath(const std::string& n) { return n; }  // TODO
bool FileExists(const std::string&) { return false; }     // TODO
bool ReadWholeFile(const std::string&, std::vector<uint8_t>&) { return false; }  // TODO
void WriteFileReplacing(const std::string&, const std::vector<uint8_t>&) {}      // TODO
}  // namespace vt
