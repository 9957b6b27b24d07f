#pragma once
// Story texts SC1.txt and SC2.txt, Windows-1251, one line per text line.
#include <string>
#include <vector>

#include "engine/outcome.h"
#include "state/game.h"

namespace vt {

std::vector<std::string> SplitStoryLines(const std::string& text);
// Replaces StoryLines; fails (StoryLines unchanged) when the file cannot be read.
Outcome<> LoadStory(Game& g, uint8_t n);

}  // namespace vt
