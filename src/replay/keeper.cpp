#include "replay/keeper.h"

#include <algorithm>
#include <tuple>

#include "data/places.h"
#include "engine/files.h"
#include "engine/text_catalogue.h"

namespace vt::replay {
namespace {

constexpr size_t kStampLength = 19;  // "YYYY-MM-DD_HH-MM-SS"

bool IsStamp(const std::string& s) {
  static const char kForm[] = "0000-00-00_00-00-00";
  if (s.size() != sizeof kForm - 1) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool digit = s[i] >= '0' && s[i] <= '9';
    if (kForm[i] == '0' ? !digit : s[i] != kForm[i]) return false;
  }
  return true;
}

// A number of at most 9 digits, no leading zero; -1 otherwise.
int64_t Number(const std::string& s) {
  if (s.empty() || s.size() > 9 || s[0] == '0') return -1;
  int64_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// A kept replay's order: its serial number (0 for names of older games, which had none),
// then its stamp and the number of a same second's older names.
struct KeptName {
  int64_t serial = 0;
  std::string stamp;
  int64_t second = 1;
  std::string name;
  bool operator<(const KeptName& o) const {
    return std::tie(serial, stamp, second, name) < std::tie(o.serial, o.stamp, o.second, o.name);
  }
};

// "<stamp>_<serial>.vtr", or the older "<stamp>.vtr" and "<stamp>-<n>.vtr" (n from 2).
bool ParseKeptName(const std::string& name, KeptName& key) {
  const std::string ext = kReplayExtension;
  if (name.size() < ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
    return false;
  const std::string base = name.substr(0, name.size() - ext.size());
  if (base.size() < kStampLength || !IsStamp(base.substr(0, kStampLength))) return false;
  key = KeptName{0, base.substr(0, kStampLength), 1, name};
  if (base.size() == kStampLength) return true;
  const int64_t n = Number(base.substr(kStampLength + 1));
  if (base[kStampLength] == '_' && n >= 1) {
    key.serial = n;
    return true;
  }
  if (base[kStampLength] == '-' && n >= 2) {
    key.second = n;
    return true;
  }
  return false;
}

std::vector<KeptName> KeptReplays(const std::string& folder) {
  std::vector<KeptName> kept;
  for (const std::string& entry : ListFolder(folder)) {
    KeptName key;
    if (ParseKeptName(entry, key)) kept.push_back(key);
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}

}  // namespace

Outcome<std::string> KeepReplay(const std::vector<uint8_t>& file, const std::string& stamp) {
  // Where the game writes: the data folder, or the player's own (data/places.h).
  const std::string replays = WriteTarget(kReplayFolder);
  if (Outcome<> made = CreateFolder(replays); !made) return made.Failure();
  const std::string folder = replays + (PlayerFolder().empty() ? "\\" : "/");
  // The order of writing is the serial number, never the clock, which may have been put
  // ahead and back. The name is created only where nothing is: another game choosing the
  // same name meanwhile makes this one take the next number.
  std::string name;
  for (int attempt = 0;; ++attempt) {
    const std::vector<KeptName> kept = KeptReplays(replays);
    const int64_t serial = (kept.empty() ? 0 : kept.back().serial) + 1 + attempt;
    name = stamp + "_" + std::to_string(serial) + kReplayExtension;
    const Outcome<bool> written = WriteNewFile(folder + name, file);
    if (!written) return written.Failure();
    if (*written) break;
    if (attempt == 100) {
      return Fail(
          Tr("Не удалось записать файл ") + folder + name + Tr(": все свободные имена заняты."),
          "no free replay name after " + name);
    }
  }

  std::vector<KeptName> kept = KeptReplays(replays);
  // The one just written stays whatever the others' names say.
  kept.erase(
      std::remove_if(kept.begin(), kept.end(), [&](const KeptName& k) { return k.name == name; }),
      kept.end());
  for (size_t i = 0; i + kKeptReplays < kept.size() + 1; ++i) RemoveFile(folder + kept[i].name);
  return name;
}

}  // namespace vt::replay
