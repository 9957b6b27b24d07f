// BMP pictures. The first byte chooses the file the rest becomes: 0 the first world picture
// (over the world tiles, taken at activation), 1..4 the replacement pointer, logo, button and
// lit button. The game then draws them on the menu, the key settings and in a level.
#include <cstddef>
#include <cstdint>
#include <string>

#include "harness.h"

namespace {

const char* const kPictures[] = {"Worlds/1.bmp", "Graphics/mousecur.bmp", "Graphics/logotip.bmp",
                                 "Graphics/button1.bmp", "Graphics/button2.bmp"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vt::fuzz;
  if (size < 1) return 0;
  RestoreFiles();
  PutFile(kPictures[data[0] % 5], data + 1, size - 1);
  static const std::string script = steps::ToMenu() + steps::Choose(2, 20) + steps::BackToMenu() +
                                    steps::Setup(0, 0) + steps::Start(0, 3) + steps::Play(60, 2) +
                                    steps::LeaveLevel();
  Play(script);
  return 0;
}
