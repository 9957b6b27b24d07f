/*
 * Picks the directory to run from by looking for one marker file in the working directory first
 * and then in each installed place in order. The search only reads directories; the caller has to
 * act on the result.
 */
#include "data/data_dir.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace vt {

namespace fs = std::filesystem;

bool HoldsGameData(const fs::path& dir) {
  std::error_code ec;
  // A directory that is missing or cannot be listed sets ec, which ends the loop and counts as
  // holding no data.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name == "imagelist.dxg" && it->is_regular_file(ec)) return true;
  }
  return false;
}

fs::path FindDataDirectory(const fs::path& workingDir, const std::vector<fs::path>& installed) {
  if (HoldsGameData(workingDir)) return workingDir;
  for (const fs::path& dir : installed) {
    if (!dir.empty() && HoldsGameData(dir)) return dir;
  }
  return workingDir;
}

}  // namespace vt
