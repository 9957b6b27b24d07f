// MIDI pieces: the input becomes every piece. The game opens the start-up piece at activation
// and a world's piece at a level's start; the headless sound device checks them as the
// window's device does before playing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vt::fuzz;
  RestoreFiles();
  for (int piece = 0; piece <= 5; ++piece) {
    PutFile("MIDI/" + std::to_string(piece) + ".mid", data, size);
  }
  static const std::string script =
      steps::ToMenu() + steps::Setup(1, 0) + steps::Start(1, 0) + steps::Play(10, 7);
  Play(script);
  return 0;
}
