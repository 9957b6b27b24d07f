#include "replay/keeper.h"

#include <algorithm>
#include <utility>

#include "data/places.h"
#include "engine/files.h"

namespace vt::replay {
namespace {

bool IsStamp(const std::string& s) {
  static const char kForm[] = "0000-00-00_00-00-00";
  if (s.size() != sizeof kForm - 1) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool digit = s[i] >= '0' && s[i] <= '9';
    if (kForm[i] == '0' ? !digit : s[i] != kForm[i]) return false;
  }
  return true;
}

// A kept replay's name as (stamp, number): "<stamp>.vtr" is number 1, "<stamp>-n.vtr" n.
bool ParseKeptName(const std::string& name, std::pair<std::string, int>& key) {
  const std::string ext = kReplayExtension;
  if (name.size() < ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
    return false;
  const std::string base = name.substr(0, name.size() - ext.size());
  if (base.size() < 19 || !IsStamp(base.substr(0, 19))) return false;
  key.first = base.substr(0, 19);
  key.second = 1;
  if (base.size() == 19) return true;
  if (base[19] != '-' || base.size() > 19 + 6) return false;
  int n = 0;
  for (size_t i = 20; i < base.size(); ++i) {
    if (base[i] < '0' || base[i] > '9') return false;
    n = n * 10 + (base[i] - '0');
  }
  if (n < 2) return false;
  key.second = n;
  return true;
}

}  // namespace

std::string KeepReplay(const std::vector<uint8_t>& file, const std::string& stamp) {
  // Where the game writes: the data folder, or the player's own (data/places.h).
  const std::string replays = WriteTarget(kReplayFolder);
  CreateFolder(replays);
  const std::string folder = replays + (PlayerFolder().empty() ? "\\" : "/");
  std::string name = stamp + kReplayExtension;
  // Never over an older game: the clock may have been put back.
  for (int n = 2; FileExists(folder + name); ++n)
    name = stamp + "-" + std::to_string(n) + kReplayExtension;
  WriteFileReplacing(folder + name, file);

  std::vector<std::pair<std::pair<std::string, int>, std::string>> kept;
  for (const std::string& entry : ListFolder(replays)) {
    std::pair<std::string, int> key;
    if (ParseKeptName(entry, key)) kept.push_back({key, entry});
  }
  if (kept.size() > kKeptReplays) {
    std::sort(kept.begin(), kept.end());
    for (size_t i = 0; i + kKeptReplays < kept.size(); ++i) RemoveFile(folder + kept[i].second);
  }
  return name;
}

}  // namespace vt::replay
