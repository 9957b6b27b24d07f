#include "app/command_line.h"

#include <algorithm>
#include <functional>

#ifndef VERTUSHAN_VERSION
#define VERTUSHAN_VERSION "0"
#endif

namespace vt {

namespace {

struct Option {
  const char* name;      // with its dashes
  const char* argument;  // the value's name in the usage; null for an option without one
  const char* help;
  std::function<void(CommandLine&, const std::string&)> apply;
};

const std::vector<Option>& Options() {
  static const std::vector<Option> kOptions = {
      {"--help", nullptr, "эта справка", [](CommandLine& c, const std::string&) { c.help = true; }},
      {"--version", nullptr, "версия игры",
       [](CommandLine& c, const std::string&) { c.version = true; }},
      {"--data", "ПАПКА", "папка с файлами игры (обычно игра находит её сама)",
       [](CommandLine& c, const std::string& v) { c.dataDir = v; }},
      {"--replay", "ФАЙЛ", "сначала показать повтор игры из файла",
       [](CommandLine& c, const std::string& v) { c.replay = v; }},
      {"--fullscreen", nullptr, "на этот раз во весь экран",
       [](CommandLine& c, const std::string&) { c.fullScreen = true; }},
      {"--window", nullptr, "на этот раз в окне 640 x 480",
       [](CommandLine& c, const std::string&) { c.fullScreen = false; }},
  };
  return kOptions;
}

const Option* Find(const std::string& name) {
  for (const Option& o : Options()) {
    if (name == o.name) return &o;
  }
  return nullptr;
}

}  // namespace

std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "--data=DIR" is the same as "--data DIR".
    const size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, eq);
    const Option* option = Find(name);
    if (!option) return "неизвестный параметр «" + arg + "»";
    std::string value;
    if (option->argument) {
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return "после " + name + " нужно указать " + option->argument;
      }
      if (value.empty()) return "после " + name + " нужно указать " + option->argument;
    } else if (eq != std::string::npos) {
      return "параметр " + name + " не принимает значения";
    }
    option->apply(out, value);
  }
  return {};
}

std::string UsageText(const std::string& program) {
  std::string text = "Использование: " + program + " [ПАРАМЕТРЫ]\nПараметры:\n";
  // The help column starts after the longest "--name VALUE". Widths count letters, not bytes:
  // the value names are Cyrillic.
  auto letters = [](const std::string& s) {
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  };
  std::vector<std::string> heads;
  size_t width = 0;
  for (const Option& o : Options()) {
    heads.push_back(std::string(o.name) + (o.argument ? std::string(" ") + o.argument : ""));
    width = std::max(width, letters(heads.back()));
  }
  for (size_t i = 0; i < heads.size(); ++i) {
    text += "  " + heads[i] + std::string(width - letters(heads[i]) + 2, ' ') + Options()[i].help +
            "\n";
  }
  return text;
}

std::string VersionText() {
  return std::string("Вертушан ") + VERTUSHAN_VERSION + "\n";
}

}  // namespace vt
