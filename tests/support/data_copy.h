#pragma once
// A copy of the built data folder in a fresh temporary folder of its own, removed with the
// object: for tests that play, record or save games on the real files without touching the
// build's. The working directory stays as it was.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class DataCopy {
 public:
  DataCopy() {
    std::string templ = (std::filesystem::temp_directory_path() / "vertushan-data-XXXXXX").string();
    if (!mkdtemp(templ.data())) std::abort();
    root_ = templ;
    std::filesystem::copy(VERTUSHAN_DATA_DIR, data(), std::filesystem::copy_options::recursive);
  }
  ~DataCopy() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  DataCopy(const DataCopy&) = delete;
  DataCopy& operator=(const DataCopy&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path data() const { return root_ / "data"; }

 private:
  std::filesystem::path root_;
};
