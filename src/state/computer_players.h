#pragma once
// Who plays each slot, a person or a computer player of some strength, and what each computer
// player has in mind. Plain values: the computer players (src/ai) read the play state and this,
// and fill Game::DrivenSlots / DrivenActions.
#include <array>
#include <cstdint>

#include "engine/random.h"
#include "state/dimensions.h"

namespace vt {

// Computer: 0 a person, then the strengths, weakest first.
enum : uint8_t { kPerson = 0, kComputerEasy = 1, kComputerMedium = 2, kComputerStrong = 3 };

struct ComputerBrain {
  Rng Random;               // its own stream, seeded at the first frame of each level
  uint8_t Seeded = 0;       // the stream and plan belong to the level being played
  int32_t Think = 0;        // frames until it looks at the arena afresh (its reaction time)
  int32_t GoalColumn = -1;  // the cell it makes for; -1 none
  int32_t GoalRow = -1;
  uint8_t BombAtGoal = 0;   // lays a bomb once there
  int32_t Patience = 0;     // frames it still gives itself to get there
  int32_t Bold = 0;         // frames it walks past enemies, after standing cornered by one too long
  int32_t GiveUpCell = -1;  // the last goal it could not reach, not chosen again at once
  uint8_t Actions = 0;      // what it held in the last frame (1 << actUp ... 1 << actBomb)

  bool operator==(const ComputerBrain&) const = default;
};

struct ComputerPlayers {
  std::array<uint8_t, kPlayerSlots> Computer{};  // per PlayerSlot, chosen on the setup screen
  std::array<ComputerBrain, kPlayerSlots> Brain{};
  uint8_t Driven = 0;  // the DrivenSlots bits the computer players set in the last frame

  bool operator==(const ComputerPlayers&) const = default;
};

}  // namespace vt
