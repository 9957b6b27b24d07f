// keys.dat. The game starts on it, shows every binding on the key settings screen, plays a
// level with any key and two pads' buttons and sticks pressed (a binding may be a pad's), and
// leaves through the menu's exit, which writes keys.dat back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vt::fuzz;
  RestoreFiles();
  PutFile("keys.dat", data, size);
  static const std::string script =
      steps::ToMenu() + steps::Choose(2, 40) + steps::BackToMenu() + steps::Setup(1, 0) +
      steps::Start(1, 0) + steps::Play(200, 5, true) + steps::LeaveLevel() + steps::Choose(5, 1);
  Play(script);
  return 0;
}
