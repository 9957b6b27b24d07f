// Character records (players.dat, enemy.dat). Bit 0 of the first byte chooses the file the
// rest replaces, the other bits the game mode (campaign, random, arcade). The game starts on
// them, the setup screen turns through the heroes showing names and descriptions, and four
// players play a level against the enemies.
#include <cstddef>
#include <cstdint>
#include <string>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vt::fuzz;
  if (size < 1) return 0;
  RestoreFiles();
  PutFile((data[0] & 1) != 0 ? "enemy.dat" : "players.dat", data + 1, size - 1);
  static const std::string scripts[3] = {
      steps::ToMenu() + steps::Setup(0, 3) + steps::Start(0, 3) + steps::Play(200, 3) +
          steps::LeaveLevel(),
      steps::ToMenu() + steps::Setup(1, 3) + steps::Start(1, 0) + steps::Play(200, 3) +
          steps::LeaveLevel(),
      steps::ToMenu() + steps::Setup(2, 3) + steps::Start(2, 0) + steps::Play(200, 3) +
          steps::LeaveLevel(),
  };
  Play(scripts[(data[0] >> 1) % 3]);
  return 0;
}
