#include "data/levels.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "data/places.h"
#include "engine/files.h"
#include "engine/plural.h"
#include "engine/text_catalogue.h"
#include "state/arena_grid.h"

namespace vt {

std::string LevelFileName(const std::string& name) {
  return "Levels\\" + name + ".bmw";
}

Outcome<bool> ReadLevelFile(Game& g, const std::string& name) {
  Outcome<std::vector<uint8_t>> read =
      ReadWholeFile(name, kMaxReadFileBytes, Tr("Файл уровня ") + name + Tr(" повреждён"));
  if (!read) {
    // A file that opens but is refused (far too large) is as damaged as a short one.
    if (!FileExists(name)) return false;
    return read.Failure();
  }
  const std::vector<uint8_t>& data = *read;
  if (data.size() < static_cast<size_t>(kArenaBytes)) {
    // Counted the Russian way: "в нём 2 байта", "в нём 5 байт".
    return Fail(Tr("Файл уровня ") + name + Tr(" повреждён: в нём ") +
                    CountText(static_cast<int64_t>(data.size()), "байт", "байта", "байт") +
                    Tr(" вместо ") + std::to_string(kArenaBytes) + ".",
                "level " + name + " is " + std::to_string(data.size()) + " bytes, not " +
                    std::to_string(kArenaBytes));
  }
  // Bytes past 336 are not read; every byte is a tile code, unknown ones act as walls.
  for (int i = 0; i < kArenaBytes; ++i) g.ArenaMap[i] = static_cast<Tile>(data[i]);
  RefreshArenaChips(g);
  return true;
}

bool PeekLevelFile(const std::string& name, std::array<Tile, kArenaBytes>& cells) {
  const Outcome<std::vector<uint8_t>> data = ReadWholeFile(name);
  if (!data || data->size() < static_cast<size_t>(kArenaBytes)) return false;
  for (int i = 0; i < kArenaBytes; ++i)
    cells[static_cast<size_t>(i)] = static_cast<Tile>((*data)[i]);
  return true;
}

bool IsCampaignLevelName(const std::string& name) {
  for (int n = 1; n <= 25; ++n) {
    if (name == std::to_string(n)) return true;
  }
  return false;
}

std::vector<std::string> OwnLevelNames(size_t limit) {
  static const std::string kExtension = ".bmw";
  std::vector<std::string> folders = {"Levels"};
  if (!PlayerFolder().empty()) folders.push_back(PlayerFolder() + "/Levels");
  std::vector<std::string> names;
  for (const std::string& folder : folders) {
    for (const std::string& entry : ListFolder(folder)) {
      if (entry.size() <= kExtension.size()) continue;
      std::string name = entry.substr(0, entry.size() - kExtension.size());
      std::string ext = entry.substr(name.size());
      std::transform(ext.begin(), ext.end(), ext.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      // The editor types lower-case letters: a name is its lower-case form.
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      const bool typable = name.size() <= 15 && std::all_of(name.begin(), name.end(), [](char c) {
                             return (c >= '0' && c <= ';') || (c >= 'a' && c <= 'z');
                           });
      if (ext != kExtension || !typable || IsCampaignLevelName(name) || name.find(':') != name.npos)
        continue;
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  if (names.size() > limit) names.resize(limit);
  return names;
}

Outcome<> LoadLevelFile(Game& g, uint8_t levelNumber) {
  // A level that cannot be opened is played on the arena as it is.
  const Outcome<bool> read =
      ReadLevelFile(g, ReadSource(LevelFileName(std::to_string(levelNumber))));
  if (!read) return read.Failure();
  return {};
}

}  // namespace vt
