// Stories (SC1.txt, SC2.txt): the input becomes both. The game reads the opening story at
// start-up and again at the campaign's start, and scrolls it on the story screen.
#include <cstddef>
#include <cstdint>
#include <string>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vt::fuzz;
  RestoreFiles();
  PutFile("SC1.txt", data, size);
  PutFile("SC2.txt", data, size);
  static const std::string script =
      steps::ToMenu() + steps::Setup(0, 0) + steps::Start(0, 100) + steps::Play(10, 6);
  Play(script);
  return 0;
}
