#pragma once
// The battle («Битва»): players against each other in rounds, the match chosen on the setup
// screen. One part of the rule state, at its defaults until a battle is chosen.
#include <array>
#include <cstdint>

#include "state/dimensions.h"

namespace vt {

// What a blown brick may leave in a battle; also the picture's place in the battle list.
enum class PickUp : uint8_t {
  puNone = 0,
  puBomb = 1,
  puReach = 2,
  puSpeed = 3,
  puHealth = 4,
  puShield = 5
};

constexpr int kBattleCells = kPlayfieldColumns * kPlayfieldRows;
// Setup choices: the arena (0 a generated one, 1..25 a campaign arena, then the player's own
// arenas, at most kMaxOwnArenas of them) and the rounds to win.
constexpr int kBattleArenas = 25;
constexpr int kMaxOwnArenas = 255 - kBattleArenas;
constexpr int kMaxRoundsToWin = 9;
constexpr int kDefaultRoundsToWin = 3;
// Teams: none (every player for himself), the first two present players against the others,
// the first against all the others.
enum : uint8_t { kTeamsNone = 0, kTeamsTwoOnTwo = 1, kTeamsOneOnThree = 2, kTeamChoices = 3 };

struct BattleState {
  // Chosen on the setup screen, kept between matches.
  uint8_t Arena = 0;
  uint8_t RoundsToWin = kDefaultRoundsToWin;
  uint8_t Teams = kTeamsNone;

  // The match: 0 before the first round; the rounds each slot has won.
  int32_t Round = 0;
  std::array<int32_t, kPlayerSlots> RoundWins{};
  int8_t RoundWinner = -1;  // slot of the last round's winner, -1 a draw
  int8_t MatchWinner = -1;  // slot, -1 while the match goes on

  // The round: frames played, walls fallen since the arena began to close (an index into
  // the closing order, skipped walls included).
  int32_t RoundFrames = 0;
  int32_t ClosingStep = 0;

  // What each slot has picked up this round beyond the battle's start.
  std::array<uint8_t, kPlayerSlots> ExtraReach{};
  std::array<uint8_t, kPlayerSlots> ExtraSpeed{};

  // Pick-ups lying on the field, by cell: column * kPlayfieldRows + row.
  std::array<PickUp, kBattleCells> PickUps{};

  bool operator==(const BattleState&) const = default;
};

}  // namespace vt
