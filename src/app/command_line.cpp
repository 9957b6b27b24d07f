/*
 * Turns the words after the program's name into a CommandLine, and writes the usage and version
 * texts. The parser and the usage text read the same table of options, where each row's function
 * stores its value in the result. Words are taken left to right and the first bad one ends the
 * parse with its message; options that exclude one another are compared only once the whole line
 * is read. The table keeps its texts untranslated, and they pass through Tr when shown.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "engine/text_catalogue.h"

#ifndef VERTUSHAN_VERSION
#define VERTUSHAN_VERSION "0"
#endif

namespace vt {

namespace {

// A non-null `argument` is what tells the parser that a value may follow; `apply` gets that value,
// or an empty string when there is none.
struct Option {
  const char* name;      // with its dashes
  const char* argument;  // the value's name in the usage; null for an option without one
  const char* help;
  const char* wanted;  // the value's name as the error message asks for it; null: `argument`
  std::function<void(CommandLine&, const std::string&)> apply;
  bool optionalArgument = false;  // the value may be left out: the next word is taken when
                                  // it does not start with a dash
};

// A port 1..65535, or -1.
int PortNumber(const std::string& v) {
  // Five digits give 99999 at most, so std::stoi cannot overflow; a sign or a space fails the
  // digit test.
  if (v.empty() || v.size() > 5 || !std::all_of(v.begin(), v.end(), ::isdigit)) return -1;
  const int n = std::stoi(v);
  return n >= 1 && n <= 65535 ? n : -1;
}

const std::vector<Option>& Options() {
  // Built on the first call and kept for the run, so the pointers Find hands out stay valid.
  static const std::vector<Option> kOptions = {
      {"--help", nullptr, N_("эта справка (короче: -h)"), nullptr,
       [](CommandLine& c, const std::string&) { c.help = true; }},
      {"--version", nullptr, N_("версия игры"), nullptr,
       [](CommandLine& c, const std::string&) { c.version = true; }},
      {"--data", N_("ПАПКА"), N_("папка с файлами игры (обычно игра находит её сама)"), N_("ПАПКУ"),
       [](CommandLine& c, const std::string& v) { c.dataDir = v; }},
      {"--replay", N_("ФАЙЛ"), N_("сначала показать повтор игры из файла"), nullptr,
       [](CommandLine& c, const std::string& v) { c.replay = v; }},
      {"--fullscreen", nullptr, N_("на этот раз во весь экран"), nullptr,
       [](CommandLine& c, const std::string&) { c.fullScreen = true; }},
      {"--window", nullptr, N_("на этот раз в окне 640 x 480"), nullptr,
       [](CommandLine& c, const std::string&) { c.fullScreen = false; }},
      {"--host", N_("ПОРТ"), N_("открыть сетевую игру (порт можно не указывать)"), nullptr,
       [](CommandLine& c, const std::string& v) { c.hostPort = v.empty() ? 0 : PortNumber(v); },
       true},
      {"--join", N_("АДРЕС[:ПОРТ]"), N_("присоединиться к сетевой игре"), nullptr,
       [](CommandLine& c, const std::string& v) { c.join = v; }},
      {"--lang", "ru|en", N_("язык игры на этот раз: ru — русский, en — английский"), nullptr,
       [](CommandLine& c, const std::string& v) { c.lang = v; }},
      {"--watch", N_("АДРЕС[:ПОРТ]"), N_("смотреть сетевую игру, не играя"), nullptr,
       [](CommandLine& c, const std::string& v) { c.watch = v; }},
      {"--comforts", nullptr, N_("с удобствами (как «Удобства: вкл» в «Параметрах»)"), nullptr,
       [](CommandLine& c, const std::string&) { c.comforts = true; }},
      {"--server", N_("СЕРВЕР[:ПОРТ]"),
       N_("сервер комнат на этот раз (вместо указанного в «Параметрах»)"), nullptr,
       [](CommandLine& c, const std::string& v) { c.server = v; }},
      {"--host-room", nullptr, N_("открыть комнату на сервере комнат"), nullptr,
       [](CommandLine& c, const std::string&) { c.hostRoom = true; }},
      {"--join-room", N_("КОД"), N_("войти в комнату на сервере комнат по её коду"), nullptr,
       [](CommandLine& c, const std::string& v) { c.joinRoom = v; }},
  };
  return kOptions;
}

const Option* Find(const std::string& name) {
  for (const Option& o : Options()) {
    if (name == o.name) return &o;
  }
  return nullptr;
}

// "ПАПКУ" where the usage says "ПАПКА": the error message asks for it.
std::string Wanted(const Option& o) {
  // Called only for options that take a value, so `argument` is there to fall back on.
  return Tr(o.wanted ? o.wanted : o.argument);
}

}  // namespace

std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "--data=DIR" is the same as "--data DIR".
    const size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    // "-h" is the short form of "--help", as most programs take it.
    const std::string name = arg == "-h" ? "--help" : arg.substr(0, eq);
    // Without an "=" the name is the whole word, so a stray word such as "game" is looked up too
    // and refused as unknown.
    const Option* option = Find(name);
    if (!option) return Tr("неизвестный параметр «") + arg + Tr("»");
    std::string value;
    // "--host --lang en" leaves the value empty, which means the default port, and the next turn
    // reads --lang. "--host=" goes to the branch below instead, where an empty value is an error.
    if (option->argument && option->optionalArgument && eq == std::string::npos) {
      if (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0) value = args[++i];
    } else if (option->argument) {
      if (eq != std::string::npos) {
        // Only the first "=" splits the word: "--data=a=b" gives the folder "a=b".
        value = arg.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        // Moving `i` on keeps the value from being read as an option in the next turn.
        value = args[++i];
      } else {
        return Tr("после ") + name + Tr(" нужно указать ") + Wanted(*option);
      }
      if (value.empty()) return Tr("после ") + name + Tr(" нужно указать ") + Wanted(*option);
    } else if (eq != std::string::npos) {
      return Tr("параметр ") + name + Tr(" не принимает значения");
    }
    option->apply(out, value);
    Language lang;
    if (!out.lang.empty() && !LanguageFromCode(out.lang, lang)) {
      return Tr("после --lang нужно указать ru или en");
    }
    // PortNumber's -1 is caught right after the option that set it; the 0 of a bare --host passes.
    if (out.hostPort && *out.hostPort < 0) return Tr("порт должен быть числом от 1 до 65535");
  }
  // These checks wait for the end of the line, so the order of the options does not matter.
  if (out.hostPort && !out.join.empty())
    return Tr("нельзя сразу открыть игру и присоединиться к другой");
  if (!out.watch.empty() && (out.hostPort || !out.join.empty()))
    return Tr("смотреть игру можно, только не открывая свою и не присоединяясь к другой");
  const int games = (out.hostPort ? 1 : 0) + (out.join.empty() ? 0 : 1) +
                    (out.watch.empty() ? 0 : 1) + (out.hostRoom ? 1 : 0) +
                    (out.joinRoom.empty() ? 0 : 1);
  // The pairs among --host, --join and --watch have returned above with messages of their own, so
  // what is caught here involves a room option.
  if (games > 1) return Tr("за один раз — одна сетевая игра: открыть, войти или смотреть");
  return {};
}

std::string UsageText(const std::string& program) {
  std::string text = Tr("Использование: ") + program + Tr(" [ПАРАМЕТРЫ]\nПараметры:\n");
  // The help column starts after the longest "--name VALUE". Widths count letters, not bytes:
  // the value names are Cyrillic.
  auto letters = [](const std::string& s) {
    // Counts every byte except UTF-8 continuation bytes: "ПАПКА" is 10 bytes but 5 letters.
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  };
  // Filled in the table's order, because the second loop pairs heads[i] with Options()[i].
  std::vector<std::string> heads;
  size_t width = 0;
  for (const Option& o : Options()) {
    const std::string value = !o.argument          ? ""
                              : o.optionalArgument ? std::string(" [") + Tr(o.argument) + "]"
                                                   : std::string(" ") + Tr(o.argument);
    heads.push_back(std::string(o.name) + value);
    width = std::max(width, letters(heads.back()));
  }
  for (size_t i = 0; i < heads.size(); ++i) {
    // With the Russian names the widest head is "--server СЕРВЕР[:ПОРТ]", 22 letters; "--data
    // ПАПКА" has 12 and so gets 22 - 12 + 2 = 12 spaces.
    text += "  " + heads[i] + std::string(width - letters(heads[i]) + 2, ' ') +
            Tr(Options()[i].help) + "\n";
  }
  return text;
}

std::string VersionText() {
  return std::string(Tr("Вертушан ")) + VERTUSHAN_VERSION + "\n";
}

}  // namespace vt
