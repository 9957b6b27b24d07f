/*
 * Picks the language of a run, lists the folders to search for its catalogue and opens it; the
 * folders have to be set before the language is started.
 */
#include "app/language.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace vt {

Language RunLanguage(const std::string& commandLine, const std::string& settings,
                     Language desktop) {
  Language lang = desktop;
  if (LanguageFromCode(commandLine, lang)) return lang;
  if (LanguageFromCode(settings, lang)) return lang;
  // Returns `desktop` itself, so nothing depends on what a failed conversion left in `lang`.
  return desktop;
}

void FindCatalogues(const std::string& also) {
  std::vector<std::string> folders;
  if (!also.empty()) folders.push_back(also);
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  // From build/data this gives build/locale; if the current folder cannot be read, this place is
  // skipped without an error.
  if (!ec) folders.push_back((here.parent_path() / "locale").string());
#ifdef VERTUSHAN_BUILD_LOCALE_DIR
  folders.push_back(VERTUSHAN_BUILD_LOCALE_DIR);
#endif
  SetCatalogueFolders(std::move(folders));
}

std::string StartLanguage(Language lang) {
  if (OpenLanguage(lang)) return {};
  // Said in both languages: the player asked for the one he cannot have.
  return Tr(
      "Не найден каталог английских текстов (locale/en/LC_MESSAGES/vertushan.mo): игра "
      "остаётся на русском. / The English texts are missing: the game stays in Russian.");
}

}  // namespace vt
