#pragma once
// One level played by the game itself on the headless runner, without pictures, with the
// slots given to people (who hold no key) or computer players: what the level measure and
// the tests of the computer players play.
#include <array>
#include <cstdint>
#include <string>

#include "state/codes.h"
#include "state/game.h"

namespace vt::measure {

struct TrialSetup {
  uint64_t seed = 1;
  int level = 1;
  Mode mode = Mode::gmCampaign;
  std::array<uint8_t, 4> present{1, 0, 0, 0};
  std::array<uint8_t, 4> computer{3, 0, 0, 0};  // 0 a person, 1..3 the strengths
  int hero = 0;                                 // the players.dat record every slot plays
  int frameLimit = 6000;
};

struct TrialResult {
  bool won = false;  // a player reached the gate
  bool out = false;  // nobody was left standing
  int frames = 0;    // play frames run
  // Per slot: health lost in all, touches of its own flames, touches of flames a computer
  // player laid (its own included).
  std::array<int, 4> healthLost{};
  std::array<int, 4> ownBurns{};
  std::array<int, 4> computerBurns{};
  int enemiesLeft = 0;    // enemies still alive at the end
  int bricksLeft = 0;     // bricks still standing at the end
  bool gateOpen = false;  // the gate's brick was gone at the end
  std::string error;      // the runner's complaint, if any
};

TrialResult PlayLevel(const std::string& dataDir, const TrialSetup& setup);

// Seats the players of a trial on a started game: a slot is there where `present` says, driven
// by the computer player `computer` names (0 a person), every one as players.dat record `hero`.
void SeatPlayers(Game& g, const std::array<uint8_t, 4>& present,
                 const std::array<uint8_t, 4>& computer, int hero);

}  // namespace vt::measure
