#include "data/translations.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "data/characters.h"
#include "data/story.h"
#include "engine/files.h"
#include "engine/text_catalogue.h"

namespace vt {
namespace {

bool ReadStory(const std::string& name, std::vector<std::string>& lines, std::string* why) {
  std::vector<uint8_t> data;
  if (!ReadWholeFile(name, data, why)) return false;
  lines = SplitStoryLines(std::string(data.begin(), data.end()));
  return true;
}

}  // namespace

std::string LoadTranslatedTexts(Game& g) {
  g.Translated = {};
  if (CurrentLanguage() == Language::Russian) return {};
  const std::string folder = std::string(LanguageCode(CurrentLanguage())) + "\\";
  Game::TranslatedTexts t;
  std::string why;
  std::string failed;
  if (!LoadCharacterFile(folder + "players.dat", t.heroes, &why)) {
    failed = folder + "players.dat";
  } else if (!LoadCharacterFile(folder + "enemy.dat", t.enemies, &why)) {
    failed = folder + "enemy.dat";
  }
  for (size_t k = 0; k < t.story.size() && failed.empty(); ++k) {
    const std::string n = std::to_string(k + 1);
    if (!ReadStory("SC" + n + ".txt", t.storyOwn[k], &why)) failed = "SC" + n + ".txt";
    if (failed.empty() && !ReadStory(folder + "SC" + n + ".txt", t.story[k], &why)) {
      failed = folder + "SC" + n + ".txt";
    }
  }
  // Translated records must stand for the very records played: as many, one for each.
  if (failed.empty() && t.heroes.size() != g.PlayerStack.size()) {
    failed = folder + "players.dat";
    why = Tr("в нём другое число записей");
  }
  if (!failed.empty()) return Tr("Не удалось прочитать файл ") + failed + ": " + why + ".";
  g.Translated = std::move(t);
  return {};
}

}  // namespace vt
