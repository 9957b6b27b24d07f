#pragma once
// Counts in messages, with the noun in the Russian form the number asks for.
#include <cstdint>
#include <string>

namespace vt {

// "1 запись", "4 записи", "5 записей", "11 записей", "21 запись" (UTF-8 or Windows-1251,
// whatever the forms are given in).
std::string CountOf(int64_t n, const std::string& one, const std::string& few,
                    const std::string& many);

}  // namespace vt
