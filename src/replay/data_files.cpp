/*
 * Lists the data files by name and folds their names, presence and contents into one 64-bit hash
 * that can be compared between runs. The hash walks the list in order, so adding, renaming or
 * moving an entry changes the result even when no file on disk did.
 */
#include "replay/data_files.h"

#include "audio/audio.h"
#include "data/assets.h"
#include "data/levels.h"
#include "data/places.h"
#include "engine/files.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace vt::replay {

std::vector<std::string> GameDataFiles() {
  std::vector<std::string> names = {"players.dxg", "enemy.dxg",  "imagelist.dxg", "priziks.dxg",
                                    "worlds.dxg",  "finish.dxg", "players.dat",   "enemy.dat",
                                    "SC1.txt",     "SC2.txt"};
  for (int n = 1; n <= 25; ++n) names.push_back(LevelFileName(std::to_string(n)));
  for (int n = 1; n <= kMaxWorldPictures; ++n) names.push_back(WorldPictureName(n));
  for (const GraphicsOverride& o : kGraphicsOverrides) names.push_back(o.file);
  for (const char* effect : kEffectFiles) names.push_back(effect);
  for (int n = 0; n <= 5; ++n) names.push_back("MIDI\\" + std::to_string(n) + ".mid");
  return names;
}

uint64_t DataFilesHash() {
  XXH3_state_t state;
  XXH3_64bits_reset(&state);
  auto add = [&](const void* p, size_t n) { XXH3_64bits_update(&state, p, n); };
  for (const std::string& name : GameDataFiles()) {
    add(name.data(), name.size() + 1);  // with its terminating zero
    // A campaign level of the player's own is the one played (data/places.h).
    const bool level = name.rfind("Levels\\", 0) == 0;
    const Outcome<std::vector<uint8_t>> data = ReadWholeFile(level ? ReadSource(name) : name);
    // A file that cannot be read counts as absent: it adds its name and a 0, while an empty file
    // adds its name, a 1 and a size of 0.
    const uint8_t mark = data ? 1 : 0;
    add(&mark, 1);
    if (!data) continue;
    // The size goes in ahead of the contents, which keeps the border between one file and the next
    // part of the hash.
    const uint64_t size = data->size();
    add(&size, sizeof size);
    add(data->data(), data->size());
  }
  // Start-up only asks whether the bare level names are there.
  for (int n = 1; n <= 25; ++n) {
    const uint8_t mark = FileExists(std::to_string(n) + ".bmw") ? 1 : 0;
    add(&mark, 1);
  }
  return XXH3_64bits_digest(&state);
}

const char* GameVersion() {
  return VERTUSHAN_VERSION;
}

}  // namespace vt::replay
