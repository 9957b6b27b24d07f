#pragma once
// The picture lists the build generates into the data folder, read as the game reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/picture_list.h"

namespace vt::testing {

// The items of a generated list (a file name in the data folder); none, with a failure
// recorded, when it cannot be read.
inline std::vector<PictureItem> LoadGeneratedList(const std::string& name) {
  const std::string path = (std::filesystem::path(VERTUSHAN_DATA_DIR) / name).string();
  const Outcome<std::vector<uint8_t>> data = ReadWholeFile(path);
  EXPECT_TRUE(data) << path;
  if (!data) return {};
  Outcome<std::vector<PictureItem>> items = DecodePictureList(*data, name);
  EXPECT_TRUE(items) << items.Message();
  return items ? std::move(*items) : std::vector<PictureItem>();
}

}  // namespace vt::testing
