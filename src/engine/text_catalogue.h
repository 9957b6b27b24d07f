#pragma once
// The game's texts in the player's language. A text is marked in the code by its Russian
// words, UTF-8: Tr("Назад"). Russian is the game's own language and passes through untouched;
// English is looked up in its message catalogue (po/en.po, compiled to .mo and found in the
// folders given to SetCatalogueFolders). xgettext finds the marked texts by these names: Tr,
// TrText, N_ (a text in a table, translated where it is shown) and CountText.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vt {

enum class Language : uint8_t { Russian, English };

// One language's catalogue: the translation of each marked text.
class TextCatalogue {
 public:
  virtual ~TextCatalogue() = default;
  // The translation of `russian`, or `russian` itself when the catalogue has none.
  virtual const char* Find(const char* russian) const = 0;
  // The form of a counted noun for `n` (the catalogue's own plural rule).
  virtual const char* FindPlural(const char* one, const char* other, uint64_t n) const = 0;
};

// The gettext catalogue of a language in the first of `localeDirs` that holds it (laid out as
// share/locale: <dir>/<lang>/LC_MESSAGES/vertushan.mo); null when none does.
std::unique_ptr<TextCatalogue> OpenGettextCatalogue(Language lang,
                                                    const std::vector<std::string>& localeDirs);

// The language texts are shown in: Russian until another is chosen.
Language CurrentLanguage();
// Shows texts in `lang` from now on, through `catalogue` (null for Russian).
void UseCatalogue(Language lang, std::unique_ptr<TextCatalogue> catalogue);
// Where OpenLanguage looks for catalogues, in order (set once at start-up).
void SetCatalogueFolders(std::vector<std::string> localeDirs);
// Opens the language's catalogue and uses it. Russian always succeeds; another language
// without a catalogue leaves the texts as they were and returns false.
bool OpenLanguage(Language lang);

// "ru", "en"; and back (false for anything else).
const char* LanguageCode(Language lang);
bool LanguageFromCode(const std::string& code, Language& out);

// The desktop's language as the environment gives it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, in
// gettext's order of precedence): English for an English locale, Russian for any other,
// including none, C and POSIX. `get` reads a variable (getenv; tests pass a table).
Language DesktopLanguage(const char* (*get)(const char* name));

// A marked text in the current language, UTF-8.
const char* Tr(const char* russian);
// The same in the canvas's code page (Windows-1251), ready for Canvas::TextOut.
std::string TrText(const char* russian);
// Marks a text in a table; it is translated where it is shown (Tr or TrText).
constexpr const char* N_(const char* russian) {
  return russian;
}
// "1 запись", "4 записи", "5 записей" in Russian (engine/plural.h), "1 record", "5 records" in
// English: the number and the form of the noun, in the code page the forms are given in.
std::string CountText(int64_t n, const char* one, const char* few, const char* many);

}  // namespace vt
