#pragma once
// What the screens draw of the data files' words: the translation when the game speaks
// another language and has it (Game::Translated), the play state's own otherwise.
#include <cstddef>
#include <string>
#include <vector>

#include "state/game.h"

namespace vt {

// A player slot's hero as shown: its name and description lines.
inline const TPlayerStackItem& ShownHero(const Game& g, const PlayerSlotRecord& slot) {
  const auto i = static_cast<size_t>(slot.CharacterIndex);
  return i < g.Translated.heroes.size() ? g.Translated.heroes[i] : slot.Character;
}

// The story lines as shown: the translation of the story StoryLines holds, found by its
// own lines (the play state keeps the lines, not which file they came from).
inline const std::vector<std::string>& ShownStory(const Game& g) {
  for (size_t k = 0; k < g.Translated.story.size(); ++k) {
    if (!g.Translated.story[k].empty() && g.Translated.storyOwn[k] == g.StoryLines) {
      return g.Translated.story[k];
    }
  }
  return g.StoryLines;
}

}  // namespace vt
