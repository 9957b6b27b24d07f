// Image lists (.dxg). The first byte chooses the list file the rest replaces: 0..5 one of the
// six, 6 all six at once. The game then starts on them and draws every screen that shows
// their pictures: the menu, the key settings, the editor, the setup screen and a level.
#include <cstddef>
#include <cstdint>
#include <string>

#include "harness.h"

namespace {

const char* const kLists[] = {"imagelist.dxg", "worlds.dxg",  "players.dxg",
                              "enemy.dxg",     "priziks.dxg", "finish.dxg"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vt::fuzz;
  if (size < 1) return 0;
  RestoreFiles();
  const int choice = data[0] % 7;
  for (int list = 0; list < 6; ++list) {
    if (choice == list || choice == 6) PutFile(kLists[list], data + 1, size - 1);
  }
  static const std::string script = steps::ToMenu() + steps::Choose(2, 30) + steps::BackToMenu() +
                                    steps::Choose(3, 30) + steps::BackToMenu() +
                                    steps::Setup(1, 1) + steps::Start(1, 0) + steps::Play(100, 1) +
                                    steps::LeaveLevel();
  Play(script);
  return 0;
}
