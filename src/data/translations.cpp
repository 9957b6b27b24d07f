/*
 * Reads the current language's character records and story texts into a local set and moves it
 * into g.Translated only once every file has been read and the hero count matches. A failure at
 * any step leaves g.Translated empty, never half filled, and returns the message. g.PlayerStack
 * must be loaded before the call, since the translated heroes are counted against it.
 */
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

Outcome<std::vector<std::string>> ReadStory(const std::string& name) {
  const Outcome<std::vector<uint8_t>> data = ReadWholeFile(name);
  if (!data) return data.Failure();
  return SplitStoryLines(std::string(data->begin(), data->end()));
}

}  // namespace

std::string LoadTranslatedTexts(Game& g) {
  // Emptied before the language check, so neither Russian nor a failure below keeps texts of an
  // earlier language.
  g.Translated = {};
  if (CurrentLanguage() == Language::Russian) return {};
  const std::string folder = std::string(LanguageCode(CurrentLanguage())) + "\\";
  Game::TranslatedTexts t;
  Outcome<TPlayerStack> heroes = LoadCharacterFile(folder + "players.dat");
  if (!heroes) return heroes.Failure().message;
  t.heroes = std::move(*heroes);
  Outcome<TPlayerStack> enemies = LoadCharacterFile(folder + "enemy.dat");
  if (!enemies) return enemies.Failure().message;
  t.enemies = std::move(*enemies);
  // Files count from 1: k = 0 reads SC1.txt into storyOwn[0] and the language folder's SC1.txt
  // into story[0].
  for (size_t k = 0; k < t.story.size(); ++k) {
    const std::string n = std::to_string(k + 1);
    Outcome<std::vector<std::string>> own = ReadStory("SC" + n + ".txt");
    if (!own) return own.Failure().message;
    t.storyOwn[k] = std::move(*own);
    Outcome<std::vector<std::string>> story = ReadStory(folder + "SC" + n + ".txt");
    if (!story) return story.Failure().message;
    t.story[k] = std::move(*story);
  }
  // Translated records must stand for the very records played: as many, one for each.
  if (t.heroes.size() != g.PlayerStack.size()) {
    return Tr("Не удалось прочитать файл ") + folder + "players.dat" + ": " +
           Tr("в нём другое число записей") + ".";
  }
  g.Translated = std::move(t);
  return {};
}

}  // namespace vt
