#pragma once
// Where the game's files are read and written. The data folder (the working directory) holds
// what the game ships with. An installed game cannot, and must not, write there: everything it
// writes (keys, settings, screenshots, saved arenas) then goes to the player's own folder, and
// the files a player may own (levels, keys) are looked up there before the data folder, so his
// level 3 shadows the shipped one. A game started in a writable data folder keeps its files
// there. Decided once at start-up; every file function of the game asks here.
#include <filesystem>
#include <string>

#include "engine/outcome.h"

namespace vt {

// The player's folder (an absolute path); "" when the game keeps its files in its data folder.
void SetPlayerFolder(const std::string& folder);
const std::string& PlayerFolder();

// The name to write a game file under: inside the player's folder when there is one, else
// the game name itself. Its missing folders (Levels) are made; a failure to make them shows
// in the write.
std::string WriteTarget(const std::string& gameName);
// The folder files are written to, as a game name ("" is the data folder).
std::string WriteFolder();
// The name to read a file the player may own from: his copy when his folder has one (even a
// broken one: it is his and he hears about it), else the data folder's.
std::string ReadSource(const std::string& gameName);

// The player's folder by the desktop's rules: $XDG_DATA_HOME/vertushan when that is an
// absolute path, else $HOME/.local/share/vertushan; "" when neither is known. The arguments
// are the variables' values (null when unset).
std::filesystem::path PlayerFolderFor(const char* xdgDataHome, const char* home);

// True when the data folder is the player's to write in: he may write there, its permissions
// let someone write at all, and it is not where the game was installed (root may write there,
// but the shipped files must stay as shipped).
bool DataFolderIsWritable(const std::filesystem::path& dataDir, bool installed);

// Makes the player's folder and its parents. The failure's message is only what went wrong,
// in Russian words (lower case, no full stop), for the caller's sentence.
Outcome<> MakePlayerFolder(const std::filesystem::path& folder);

// Sets the player's folder for a test and clears it again at the end of the scope.
class ScopedPlayerFolder {
 public:
  explicit ScopedPlayerFolder(const std::string& folder) { SetPlayerFolder(folder); }
  ~ScopedPlayerFolder() { SetPlayerFolder(""); }
  ScopedPlayerFolder(const ScopedPlayerFolder&) = delete;
  ScopedPlayerFolder& operator=(const ScopedPlayerFolder&) = delete;
};

}  // namespace vt
