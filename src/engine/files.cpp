#include "engine/files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace vt {
namespace fs = std::filesystem;
namespace {

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::vector<std::string> SplitName(const std::string& name) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// The entry of `dir` whose name equals `part` ignoring case; exact matches win.
bool FindEntry(const fs::path& dir, const std::string& part, std::string& found) {
  std::error_code ec;
  if (fs::exists(dir / part, ec)) {
    found = part;
    return true;
  }
  std::string want = Lower(part);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (Lower(n) == want) {
      found = n;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string ResolvePath(const std::string& gameName) {
  bool absolute = !gameName.empty() && gameName[0] == '/';
  fs::path cur = absolute ? fs::path("/") : fs::path(".");
  fs::path out = absolute ? fs::path("/") : fs::path();
  bool searching = true;
  for (const std::string& part : SplitName(gameName)) {
    std::string name = part;
    if (searching && part != "." && part != "..") {
      std::string found;
      if (FindEntry(cur, part, found)) {
        name = found;
      } else {
        searching = false;  // nothing below a missing folder can exist
      }
    }
    cur /= name;
    out /= name;
  }
  return out.string();
}

bool FileExists(const std::string& gameName) {
  std::string path = ResolvePath(gameName);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  std::ifstream f(path, std::ios::binary);
  return f.is_open();
}

bool ReadWholeFile(const std::string& gameName, std::vector<uint8_t>& out) {
  std::string path = ResolvePath(gameName);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  std::ifstream f(path, std::ios::binary);
  if (!f.is_open()) return false;
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) return false;
  out = std::move(data);
  return true;
}

void WriteFileReplacing(const std::string& gameName, const std::vector<uint8_t>& data) {
  const std::string path = ResolvePath(gameName);
  const std::string temp = path + ".new";
  auto fail = [&](int err) {
    std::remove(temp.c_str());
    throw GameError("Не удалось записать файл " + gameName + ": " + std::strerror(err));
  };
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) fail(errno);
  if (!data.empty() && std::fwrite(data.data(), 1, data.size(), f) != data.size()) {
    int err = errno;
    std::fclose(f);
    fail(err ? err : EIO);
  }
  if (std::fflush(f) != 0 || fsync(fileno(f)) != 0) {
    int err = errno;
    std::fclose(f);
    fail(err);
  }
  if (std::fclose(f) != 0) fail(errno);
  if (std::rename(temp.c_str(), path.c_str()) != 0) fail(errno);
}

}  // namespace vt
