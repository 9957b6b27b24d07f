/*
 * Both overloads end in one binary write that replaces any old content; the vector form copies its
 * bytes into a string first.
 */
#include "gen/gen_files.h"

#include <fstream>
#include <stdexcept>

namespace gen {

void WriteGeneratedFile(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error also shows in the test below.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteGeneratedFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  WriteGeneratedFile(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace gen
