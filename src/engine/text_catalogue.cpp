/*
 * Keeps the program's chosen language and translates messages whose keys are the Russian texts
 * themselves. One shared Current holds the language, its catalogue and the folders to search. A
 * null catalogue means the Russian text is returned as it is. SetCatalogueFolders must run before
 * OpenLanguage for a language other than Russian, since the folders are read at that moment.
 */
#include "engine/text_catalogue.h"

#include <cctype>
#include <cstring>
#include <utility>

#include "engine/cp1251.h"
#include "engine/plural.h"

namespace vt {
namespace {

struct Current {
  Language language = Language::Russian;
  std::unique_ptr<TextCatalogue> catalogue;
  std::vector<std::string> folders;
};

Current& Chosen() {
  static Current current;
  return current;
}

// "en_GB.UTF-8", "en", "en:ru" -> English; the first name of a LANGUAGE list decides.
bool NamesEnglish(const char* value) {
  // Characters are tested in order, so a short string stops the test at its terminator. The third
  // must end the name: "eng" is refused.
  return value && std::tolower(static_cast<unsigned char>(value[0])) == 'e' &&
         std::tolower(static_cast<unsigned char>(value[1])) == 'n' &&
         (value[2] == '\0' || value[2] == '_' || value[2] == '.' || value[2] == '@' ||
          value[2] == ':');
}

}  // namespace

Language CurrentLanguage() {
  return Chosen().language;
}

void UseCatalogue(Language lang, std::unique_ptr<TextCatalogue> catalogue) {
  Chosen().language = lang;
  // Destroys the previous catalogue, so do not rely on texts Tr returned from it after this call.
  Chosen().catalogue = std::move(catalogue);
}

void SetCatalogueFolders(std::vector<std::string> localeDirs) {
  Chosen().folders = std::move(localeDirs);
}

bool OpenLanguage(Language lang) {
  if (lang == Language::Russian) {
    UseCatalogue(lang, nullptr);
    return true;
  }
  auto catalogue = OpenGettextCatalogue(lang, Chosen().folders);
  // Nothing has been changed yet, so a failed opening keeps the current language.
  if (!catalogue) return false;
  UseCatalogue(lang, std::move(catalogue));
  return true;
}

const char* LanguageCode(Language lang) {
  return lang == Language::English ? "en" : "ru";
}

bool LanguageFromCode(const std::string& code, Language& out) {
  if (code == "ru") {
    out = Language::Russian;
  } else if (code == "en") {
    out = Language::English;
  } else {
    return false;
  }
  return true;
}

Language DesktopLanguage(const char* (*get)(const char* name)) {
  // gettext's own order: the first variable that is set and not empty decides, except that
  // LANGUAGE counts only beside a locale other than C (gettext ignores it there).
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = get(name);
    if (v && *v) {
      locale = v;
      break;
    }
  }
  // With LANG=C and LANGUAGE=en the answer is Russian; with LANG=ru_RU.UTF-8 and LANGUAGE=en:ru it
  // is English. With no locale set, the result is Russian too.
  const bool plain = !locale || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0;
  const char* language = get("LANGUAGE");
  if (!plain && language && *language)
    return NamesEnglish(language) ? Language::English : Language::Russian;
  return NamesEnglish(locale) ? Language::English : Language::Russian;
}

// May return the argument itself, so the result lives no longer than the text passed in.
const char* Tr(const char* russian) {
  const Current& c = Chosen();
  // An empty text stays empty (gettext would answer with the catalogue's header).
  return c.catalogue && *russian ? c.catalogue->Find(russian) : russian;
}

std::string TrText(const char* russian) {
  return Utf8ToCp1251(Tr(russian));
}

std::string CountText(int64_t n, const char* one, const char* few, const char* many) {
  const Current& c = Chosen();
  // Russian needs all three forms. A catalogue is searched by `one` and `many` and picks its form
  // from the absolute value, so `few` plays no part there.
  if (!c.catalogue) return CountOf(n, one, few, many);
  const uint64_t abs = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  return std::to_string(n) + " " + c.catalogue->FindPlural(one, many, abs);
}

}  // namespace vt
