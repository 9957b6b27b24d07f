#include "data/data_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Three folders: the working directory, the place beside the program
// (bin/../share/vertushan) and the compiled-in one; each case puts a file into some of them.
TEST(DataDir, WorkingDirectoryFirstThenInstalledPlacesInOrder) {
  struct Case {
    const char* what;
    const char* hereFile;      // file put into the working directory (nullptr: none)
    const char* relativeFile;  // ... into bin/../share/vertushan
    const char* absoluteFile;  // ... into usr/share/vertushan
    const char* want;          // "here", "relative" or "absolute"
  } cases[] = {
      {"build folder", "imagelist.dxg", "imagelist.dxg", "imagelist.dxg", "here"},
      {"name ignores case", "ImageList.DXG", nullptr, "imagelist.dxg", "here"},
      {"installed beside the program", nullptr, "imagelist.dxg", "imagelist.dxg", "relative"},
      {"installed at the compiled-in prefix", nullptr, nullptr, "imagelist.dxg", "absolute"},
      {"other files do not count", "keys.dat", "players.dxg", "imagelist.dxg", "absolute"},
      {"nowhere: stay, the asset check names what is missing", nullptr, nullptr, nullptr, "here"},
  };
  for (const Case& c : cases) {
    TempDir root;
    const fs::path here = root.path() / "here";
    const fs::path relative = root.path() / "bin" / ".." / "share" / "vertushan";
    const fs::path absolute = root.path() / "usr" / "share" / "vertushan";
    fs::create_directories(here);
    fs::create_directories(root.path() / "bin");
    fs::create_directories(relative);
    fs::create_directories(absolute);
    if (c.hereFile) std::ofstream(here / c.hereFile) << "x";
    if (c.relativeFile) std::ofstream(relative / c.relativeFile) << "x";
    if (c.absoluteFile) std::ofstream(absolute / c.absoluteFile) << "x";
    const fs::path want = std::string(c.want) == "here"       ? here
                          : std::string(c.want) == "relative" ? relative
                                                              : absolute;
    EXPECT_EQ(vt::FindDataDirectory(here, {relative, absolute}), want) << c.what;
  }
}

TEST(DataDir, MissingOrOddCandidatesAreSkipped) {
  TempDir root;
  const fs::path here = root.path() / "empty";
  fs::create_directories(here);
  // A file named like the data folder, a folder named like the image list, an empty path.
  std::ofstream(root.path() / "notadir") << "x";
  fs::create_directories(root.path() / "odd" / "imagelist.dxg");
  const fs::path good = root.path() / "good";
  fs::create_directories(good);
  std::ofstream(good / "imagelist.dxg") << "x";
  EXPECT_EQ(vt::FindDataDirectory(here, {"", root.path() / "missing", root.path() / "notadir",
                                         root.path() / "odd", good}),
            good);
  EXPECT_EQ(vt::FindDataDirectory(here, {}), here);
}

}  // namespace
