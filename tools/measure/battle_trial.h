#pragma once
// One battle match played by computer players on the headless runner, without pictures: what
// the battle measure and the tests of the computer players' fighting play. Every round is
// followed frame by frame, and each fall is put down to the flame or the wall that caused it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vt::measure {

struct BattleSetup {
  uint64_t seed = 1;
  // The strength of the computer player in each slot (1..3), 0 for an empty slot.
  std::array<uint8_t, 4> strength{3, 3, 0, 0};
  int teams = 0;        // the setup screen's choice: 0 none, 1 two on two, 2 one on three
  int roundsToWin = 1;  // the match
  int arena = 0;        // 0 a generated arena, 1..25 a campaign one
  int hero = 0;         // the players.dat record every slot plays
  int roundLimit = 12;  // rounds played at the most (draws add rounds)
};

// How a round came to its end.
struct BattleRound {
  int frames = 0;            // play frames of the round
  int winner = -1;           // slot; -1 a draw
  int winnerTeam = -1;       // the winner's team, -1 a draw
  bool beforeWalls = false;  // over before the first wall fell
  bool lastByWall = false;   // the last fall (or falls) came from a wall
  // Falls in the round: by the player's own flame, by a team-mate's, by an opponent's, by
  // a wall.
  int ownFlame = 0, mateFlame = 0, opponentFlame = 0, wall = 0;
  // Where the time went: the frame two opponents first stood within kMeetCells of each other,
  // and the frame of the first health a flame took (-1: never).
  int met = -1, firstHit = -1;
};
constexpr int kMeetCells = 3;

struct BattleResult {
  std::vector<BattleRound> rounds;
  int matchWinner = -1;  // slot
  int matchTeam = -1;
  int playFrames = 0;  // every round's frames together
  std::string error;   // the runner's complaint, if any
};

BattleResult PlayBattle(const std::string& dataDir, const BattleSetup& setup);

}  // namespace vt::measure
