#pragma once
// The battle's flow: a match of rounds from the setup screen's start to its result.
#include "state/game.h"

namespace vt {

// Players a battle needs at the least.
constexpr int kMinBattlePlayers = 2;

// The setup screen's start in the battle mode (two players at the least): the first round.
void StartMatch(Game& g);
// The next round: the arena anew, the players in the corners, nothing picked up.
void StartRound(Game& g);
// Where player slot `place` (the order of the present players) starts: the corner's cell, or
// the nearest cell to it that is not a wall.
void BattleStartCell(const Game& g, int place, int& column, int& row);
// The world whose look a battle arena has: a campaign level's own, the first for the player's.
int BattleArenaWorld(int arena);
// The round result's click: the match result once somebody has won it, else the next round.
void RoundResultClick(Game& g);
// The match result's click: back to the main menu.
void MatchResultClick(Game& g);

}  // namespace vt
