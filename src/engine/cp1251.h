#pragma once
// Texts are Windows-1251 byte strings, as on disk; the font wants UTF-8.
#include <string>

namespace vt {

std::string Cp1251ToUtf8(const std::string& cp1251);
// Characters of a Windows-1251 text (one byte each).
inline int TextLength(const std::string& cp1251) {
  return static_cast<int>(cp1251.size());
}
// Characters outside the code page become '?'.
std::string Utf8ToCp1251(const std::string& utf8);

}  // namespace vt
