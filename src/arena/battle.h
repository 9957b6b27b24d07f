#pragma once
// The rules of play the battle adds: pick-ups left by blown bricks, chains of bombs, the
// arena closing in after two minutes, and the end of a round. Every function here is called
// in the battle only, or does nothing in the other modes.
#include <cstdint>
#include <string>

#include "state/game.h"

namespace vt {

// The battle's start: one bomb, flames two tiles long.
constexpr int kBattleBombs = 1;
constexpr int kBattleReach = 2;
// Caps of what pick-ups give: bombs on the field at once, tiles of reach, pixels a frame.
constexpr int kMaxBattleBombs = 8;
constexpr int kMaxExtraReach = 6;
constexpr int kMaxExtraSpeed = 2;
// Two minutes of 30 ms frames, then a wall falls every kWallEvery frames.
constexpr int kCloseAfterFrames = 4000;
constexpr int kWallEvery = 4;
// Effects of the battle, after the seven of every game.
constexpr int kWallEffect = 7;
constexpr int kWinEffect = 8;

bool InBattle(const Game& g);
// A flame hurts players this many times its power: twice in the battle, so that one or two
// hits decide a round, once elsewhere.
int BattleDamageFactor(const Game& g);

// Tiles of flame a bomb of `owner` throws each way.
int BattleReach(const Game& g, int owner);
// Pixels a frame player p walks beyond its character's speed (0 outside the battle).
int BattleExtraSpeed(const Game& g, int p);

// A brick blown at (column, row) may leave a pick-up there.
void BattleBrickBlown(Game& g, int column, int row);
// A flame placed on (column, row) burns the pick-up lying there.
void BattleFlameOnCell(Game& g, int column, int row);
// A ticking bomb whose tile a flame covers: chains go off in the battle only.
bool FlameReachesBomb(const Game& g, const BombSlotRecord& b);
// Player p takes the pick-up under its centre.
void TakePickUp(Game& g, int p);

// The cell the n-th falling wall lands on (n from 0): the rim first, then ring after ring
// inward, each clockwise from its top-left corner. Every playfield cell once.
void ClosingCell(int n, int& column, int& row);
// One frame of the closing arena: after kCloseAfterFrames a wall lands every kWallEvery
// frames on the next cell that is not a wall yet, killing whoever stands there and
// removing the bombs, flames and pick-ups it covers.
void CloseArena(Game& g);

// Slots present and standing.
int StandingPlayers(const Game& g, int& last);
// The team of player p: its own slot without teams; with them 0 for the first present players
// (the first two of four, the first of three in two on two; the first in one on three), 1
// for the others.
int TeamOf(const Game& g, int p);
bool SameTeam(const Game& g, int p, int q);
// Teams with a player standing; `last` the first slot of the last one.
int StandingTeams(const Game& g, int& last);
// A team's colour ($00BBGGRR) and names: «Синие» on the panels, «синие» in a sentence.
uint32_t TeamColor(int team);
std::string TeamTitle(int team);
std::string TeamName(int team);
// The play frame of a battle round (state 7 in the battle mode).
void BattlePlayFrame(Game& g);
// The match is left (Escape, or after its result): back to before its first round, the
// setup choices kept.
void ClearMatch(Game& g);

}  // namespace vt
