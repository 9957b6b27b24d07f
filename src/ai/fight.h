#pragma once
// The battle's reading of the other players: who is an opponent and who a team-mate, how far
// the nearest opponent is, and what ways out a bomb would leave a player.
#include <array>
#include <cstdint>

#include "ai/route.h"

namespace vt::ai {

// Bits of the standing players p fights (the other teams), and of its standing team-mates.
uint8_t Opponents(const ArenaView& v, int p);
uint8_t Mates(const ArenaView& v, int p);

// Steps from each cell to the nearest player of `players` (bits), a brick counting as
// kBrickSteps (it must be blown first); kFar where none can be reached.
constexpr int kBrickSteps = 4;
constexpr int kFar = 9999;
void HuntMap(const ArenaView& v, uint8_t players, std::array<int16_t, kCells>& out);
// The same from the cells `from` (count of them; -1 skipped): the campaign's enemies.
void StepsMap(const ArenaView& v, const int16_t* from, int count, std::array<int16_t, kCells>& out);

// How player q walks as it stands now, with `margin` frames of slack round a burn.
Walker WalkerOf(const ArenaView& v, int q, int margin);

// The cells player q could reach and stay in, were x laid: counted up to `cap`.
int WaysOut(const ArenaView& v, const PlannedBurst& x, int q, int margin, int cap);

// The cells a bomb of player p laid on `cell` at frame t would set alight, and when: at its
// fuse's end, or sooner where a flame reaches its cell first, with the bombs it sets off.
void PlanBomb(const ArenaView& v, int p, int cell, int t, PlannedBurst& out, Cross& cross);

// Adds to x the crosses of the ticking bombs its cross sets off sooner than their fuses
// would, and of those they set off in turn: they burst with it.
void AddChains(const ArenaView& v, PlannedBurst& x);

// Makes x a bomb of `owner` ticking on `cell` in v, as though it had been laid: its cells burn
// then, and later crosses that reach it set it off.
void Imagine(ArenaView& v, const PlannedBurst& x, int cell, int owner);

}  // namespace vt::ai
