// Level files (.bmw). The input becomes the first campaign level: four players play it, and
// the editor then loads it by name and shows it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vt::fuzz;
  RestoreFiles();
  PutFile("Levels/1.bmw", data, size);
  static const std::string script = steps::ToMenu() + steps::Setup(0, 0) + steps::Start(0, 2) +
                                    steps::Play(200, 4) + steps::LeaveLevel() +
                                    steps::EditorLoad("1", 10);
  Play(script);
  return 0;
}
