// The one place that calls gettext. The game never sets its locale from the environment (its
// texts and numbers must not change with the machine), so the message catalogue is chosen
// here: LC_MESSAGES becomes C.UTF-8 (built into the C library, unlike the users' locales),
// and LANGUAGE names the catalogue, which gettext honours beside any locale but C.
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/text_catalogue.h"

namespace vt {
namespace {

constexpr const char* kDomain = "vertushan";

class GettextCatalogue : public TextCatalogue {
 public:
  const char* Find(const char* russian) const override { return dgettext(kDomain, russian); }
  const char* FindPlural(const char* one, const char* other, uint64_t n) const override {
    return dngettext(kDomain, one, other, static_cast<unsigned long>(n));
  }
};

}  // namespace

std::unique_ptr<TextCatalogue> OpenGettextCatalogue(Language lang,
                                                    const std::vector<std::string>& localeDirs) {
  const std::string code = LanguageCode(lang);
  for (const std::string& dir : localeDirs) {
    std::error_code ec;
    if (dir.empty() ||
        !std::filesystem::is_regular_file(
            std::filesystem::path(dir) / code / "LC_MESSAGES" / (std::string(kDomain) + ".mo"),
            ec)) {
      continue;
    }
    if (!std::setlocale(LC_MESSAGES, "C.UTF-8")) return nullptr;
    setenv("LANGUAGE", code.c_str(), 1);
    bindtextdomain(kDomain, dir.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    return std::make_unique<GettextCatalogue>();
  }
  return nullptr;
}

}  // namespace vt
