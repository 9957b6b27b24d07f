#pragma once
// The language of a run: `--lang` on the command line, else the player's choice on the
// options screen (the settings file), else the desktop's (engine/text_catalogue.h).
#include <string>

#include "engine/text_catalogue.h"

namespace vt {

// `commandLine` and `settings` are "ru", "en" or "" (not chosen).
Language RunLanguage(const std::string& commandLine, const std::string& settings, Language desktop);
// Where the catalogues are looked for: beside the data folder (build/locale beside build/data,
// share/locale beside share/vertushan), then the build folder's own tree. Call it from the data
// folder. `also` is looked in first (the program's own share/locale), when given.
void FindCatalogues(const std::string& also = {});
// Shows the game's texts in `lang`. "" or, when English cannot be shown (its catalogue is
// missing), a message for the player; the texts then stay Russian.
std::string StartLanguage(Language lang);

}  // namespace vt
