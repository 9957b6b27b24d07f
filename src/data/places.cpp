#include "data/places.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/files.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

// A game name inside the player's folder, written with the system's separator so that the
// messages that name it show a path the player can follow.
std::string InPlayerFolder(const std::string& gameName) {
  std::string name = Folder() + "/" + gameName;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return name;
}

}  // namespace

void SetPlayerFolder(const std::string& folder) {
  Folder() = folder;
}

const std::string& PlayerFolder() {
  return Folder();
}

std::string WriteTarget(const std::string& gameName) {
  const std::string target = Folder().empty() ? gameName : InPlayerFolder(gameName);
  if (WritesAreWithheld()) return target;  // a replay writes nothing, folders neither
  const fs::path parent = fs::path(ResolvePath(target)).parent_path();
  std::error_code ec;
  if (!parent.empty() && !fs::exists(parent, ec)) fs::create_directories(parent, ec);
  return target;
}

std::string WriteFolder() {
  return Folder();
}

std::string ReadSource(const std::string& gameName) {
  if (Folder().empty()) return gameName;
  const std::string own = InPlayerFolder(gameName);
  std::error_code ec;
  return fs::exists(ResolvePath(own), ec) ? own : gameName;
}

fs::path PlayerFolderFor(const char* xdgDataHome, const char* home) {
  // The desktop's rules: a relative XDG_DATA_HOME is invalid and ignored.
  if (xdgDataHome && xdgDataHome[0] == '/') return fs::path(xdgDataHome) / "vertushan";
  if (home && home[0] == '/') return fs::path(home) / ".local" / "share" / "vertushan";
  return {};
}

bool DataFolderIsWritable(const fs::path& dataDir, bool installed) {
  if (installed) return false;
  // A folder without write permission for anyone is read-only even for root, as a read-only
  // file is for WriteFileReplacing.
  struct stat st;
  if (stat(dataDir.c_str(), &st) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    return false;
  }
  return access(dataDir.c_str(), W_OK) == 0;
}

Outcome<> MakePlayerFolder(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return {};
  fs::create_directories(folder, ec);
  if (!ec && fs::is_directory(folder, ec)) return {};
  const int err = ec ? ec.value() : ENOTDIR;
  return Fail(SystemErrorText(err),
              "cannot make " + folder.string() + ": " + SystemErrorReason(err));
}

}  // namespace vt
