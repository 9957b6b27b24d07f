#pragma once
// What a careful person sees of the arena in one frame, in cells: where one may walk, when each
// cell burns (the flames that burn and the ticking bombs' crosses, with their fuses), where
// the enemies are and where they head, the prize and the open gate. Built once a frame for
// all the computer players.
#include <array>
#include <cstdint>

#include "state/game.h"

namespace vt::ai {

constexpr int kColumns = kPlayfieldColumns;
constexpr int kRows = kPlayfieldRows;
constexpr int kCells = kColumns * kRows;
constexpr int kNever = 1 << 20;  // a burn time that does not come

inline int CellAt(int c, int r) {
  return r * kColumns + c;
}
inline bool InField(int c, int r) {
  return c >= 0 && r >= 0 && c < kColumns && r < kRows;
}

// The cells a burst on `cell` sets alight, its own first, over the arena `open`; `bricks`
// counts the bricks (`brick`) its arms stop at, which crumble.
struct Cross {
  std::array<int16_t, 1 + 4 * 64> cells{};
  int count = 0;
  int bricks = 0;
  std::array<int16_t, 4> brickCells{};
};
void BurstCross(const std::array<uint8_t, kCells>& open, const std::array<uint8_t, kCells>& brick,
                int cell, int reach, Cross& out);

struct ArenaView {
  std::array<uint8_t, kCells> open{};   // floor: a figure may walk there
  std::array<uint8_t, kCells> brick{};  // a brick stands there
  // The frames, counted from this one, between which the cell burns (hull of all its burns).
  std::array<int32_t, kCells> burnFrom{};
  std::array<int32_t, kCells> burnTo{};
  // In the battle the burns one by one as well (the hull alone would make a cell whose flame
  // dies now and which a bomb sets alight later look aflame all along, a way out lost).
  static constexpr int kSpells = 4;
  std::array<std::array<int32_t, 2 * kSpells>, kCells> spell{};  // from, to; pairs in use first
  std::array<uint8_t, kCells> spells{};
  // An enemy touches a figure standing there now or soon.
  std::array<uint8_t, kCells> enemyNear{};
  // Enemies on or about to walk into the cell: what a bomb there would catch.
  std::array<uint8_t, kCells> enemyHeat{};
  int reach = 1;
  int enemies = 0;
  int gateCell = -1;  // the gate, once its brick is gone
  int prizeCell = -1;
  Prize prizeKind = Prize::pkHealth;
  int ownTicking[kPlayerSlots] = {0, 0, 0, 0};  // bombs each player has on the field
  // The ticking bombs (cell and owner) and the living enemies' cells.
  std::array<int16_t, kBombSlots> bombCell{};
  std::array<uint8_t, kBombSlots> bombOwner{};
  int bombs = 0;
  std::array<int16_t, kEnemySlots> enemyCell{};
  // Where each enemy will be in the levels: its cell every kPathStep frames from the next one
  // on, walking as enemies walk with the players standing where they are now; and whether it
  // stays in one cell all that time (stuck across a corridor, or held facing a player).
  static constexpr int kPathStep = 5;
  static constexpr int kPathSteps = 48;
  std::array<std::array<int16_t, kPathSteps>, kEnemySlots> enemyPath{};
  std::array<uint8_t, kEnemySlots> enemyStill{};

  // The battle's: players fight each other, each bomb throws its owner's reach, flames set
  // off the bombs they reach, pick-ups lie on the field and the arena closes in.
  bool battle = false;
  std::array<int, kPlayerSlots> reachOf{};
  std::array<int16_t, kPlayerSlots> playerCell{};    // living players' cells, -1 none
  std::array<int16_t, kPlayerSlots> playerFrames{};  // frames each takes to cross a cell
  std::array<int32_t, kPlayerSlots> playerShield{};
  std::array<uint8_t, kPlayerSlots> team{};  // each player's team (its own slot without teams)
  // Frames until the closing arena lands a wall on each cell (kNever for none), over the
  // whole closing order.
  std::array<int32_t, kCells> wallAt{};
  // When each ticking bomb bursts, chains counted.
  std::array<int32_t, kBombSlots> bombAt{};
  std::array<uint8_t, kCells> pickUp{};  // the PickUp code lying there
};

void BuildArenaView(const Game& g, ArenaView& v);

// Marks `cell` burning from frame `from` to `to` (counted from the view's frame).
void Burn(ArenaView& v, int cell, int from, int to);

// Frames a player walking `speed` pixels a frame takes to cross a cell: a step of 31 frames
// stands still once.
inline int FramesPerCell(int speed) {
  return (TileSize + speed - 1) / speed + 1;
}

// The cells a figure's centre touches along one axis, for arena coordinate `v` (flames test
// the centre with both edges of their square included).
inline void CellSpan(int v, int& lo, int& hi) {
  lo = (v - 15 + 29 + 10 * TileSize) / TileSize - 10;  // ceil((v - 15) / TileSize)
  hi = (v + 15 + 10 * TileSize) / TileSize - 10;       // floor((v + 15) / TileSize)
}

}  // namespace vt::ai
