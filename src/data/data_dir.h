#pragma once
// Where the game's data files are. The game opens them by names relative to its working
// directory; a game started elsewhere (installed, from the desktop menu) finds them in the
// place they were installed to.
#include <filesystem>
#include <vector>

namespace vt {

// True when `dir` holds the game's data: its image list of menus and buttons, the first
// file start-up reads (the name ignores case, as every game file name does).
bool HoldsGameData(const std::filesystem::path& dir);

// The data directory: `workingDir` when it holds the data (the build folder, a copied game
// folder: as it always was), else the first of `installed` that does, else `workingDir`,
// whose start-up check then names the missing files.
std::filesystem::path FindDataDirectory(const std::filesystem::path& workingDir,
                                        const std::vector<std::filesystem::path>& installed);

}  // namespace vt
