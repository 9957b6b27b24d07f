// The settings file (settings.ini). The game reads it before it starts, as the window does,
// hears of a broken one, and plays with what it read: the options screen shows every value
// and changes each, leaving it writes the file back, and a level plays with the volumes set.
#include "data/settings.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "audio/audio.h"
#include "harness.h"

namespace {

// Each value button once with either mouse button, then "Назад", which saves.
std::string ChangeEveryValue() {
  std::string s;
  for (int row = 0; row < 5; ++row) {
    for (const char* button : {"left", "right"}) {
      s += "mouse 380 " + std::to_string(130 + 40 * row) + "\nbutton " + button +
           " down\nframes 1\nbutton " + button + " up\n";
    }
  }
  return s + "mouse 280 350\nbutton left down\nframes 1\nbutton left up\nframes 22\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vt::fuzz;
  RestoreFiles();
  PutFile(vt::kSettingsFile, data, size);
  static const std::string script = steps::ToMenu() + steps::Choose(6, 40) + ChangeEveryValue() +
                                    steps::Setup(1, 0) + steps::Start(1, 0) + steps::Play(30, 8);
  Play(script, [](vt::Game& g) {
    std::string note, problem;
    g.Settings = vt::LoadSettings(&note, &problem);
    if (!problem.empty()) g.host.ReportError(problem);
    vt::ApplySoundSettings(g.audio, g.Settings);
  });
  return 0;
}
