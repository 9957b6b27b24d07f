#include "engine/cp1251.h"
namespace vt {
std::string Cp1251ToUtf8(const std::string& s) { return s; }  // TODO
std::string Utf8ToCp1251(const std::string& s) { return s; }  // TODO
}  // namespace vt
