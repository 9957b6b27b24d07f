#pragma once
// Writing the generated files: whole, with their folders made, and a clear error otherwise.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gen {

void WriteGeneratedFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
void WriteGeneratedFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace gen
