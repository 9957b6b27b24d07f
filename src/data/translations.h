#pragma once
// The data files with words, in English: en\players.dat, en\enemy.dat, en\SC1.txt and
// en\SC2.txt beside the Russian ones, read by the same readers into Game::Translated.
#include <string>

#include "state/game.h"

namespace vt {

// Fills Game::Translated for the current language (engine/text_catalogue.h); empties it in
// Russian. "" or what could not be read (the screens then show the Russian words).
std::string LoadTranslatedTexts(Game& g);

}  // namespace vt
