#pragma once
// Sizes the rules share: the screen, the tile grid of the arena, where idle sprites wait and
// the fixed pools of play.
#include <cstddef>

namespace vt {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

constexpr int TileSize = 30;
// The playfield is 20 x 15 tiles. The stored arena has one column and one row more: level
// files carry them and a few probes reach them (see arena/map.h).
constexpr int kPlayfieldColumns = 20;
constexpr int kPlayfieldRows = 15;
constexpr int kArenaColumns = kPlayfieldColumns + 1;
constexpr int kArenaRows = kPlayfieldRows + 1;
constexpr int kArenaBytes = kArenaColumns * kArenaRows;  // 336, the size of a level file
// The arena's left edge on screen; its top is the ArenaSprite's Y.
constexpr int ArenaLeft = 20;

// A sprite not in use is parked here, below the 480-pixel screen.
constexpr int kParkedY = 500;

// The campaign's levels; LevelNumber one past the last means the closing story is on screen.
constexpr int kCampaignLevels = 25;
constexpr int kClosingStoryLevel = kCampaignLevels + 1;

constexpr int kPlayerSlots = 4;
constexpr int kEnemySlots = 51;
constexpr int kBombSlots = 101;
constexpr int kFlameSlots = 201;
constexpr int kCrumbleSlots = 51;
constexpr int kDecorCount = 31;
constexpr int kScrollLines = 201;
constexpr int kKeyActions = 5;  // up, down, left, right, bomb
constexpr int kKeyBindingCount = kPlayerSlots * kKeyActions;
// The place of a player's binding for an action in KeyBindings (and of its button in
// KeyButtons): the players one after the other, each with its actions.
constexpr size_t KeyBindingIndex(int player, int action) {
  return static_cast<size_t>(player * kKeyActions + action);
}
// The options screen: one button per option, then "back".
constexpr int kOptionRows = 5;
constexpr int kOptionButtons = kOptionRows + 1;
// The setup screen's battle buttons: the arena, the rounds to win, the teams.
constexpr int kBattleButtons = 3;
// The setup screen's person / computer buttons, one under each panel.
constexpr int kComputerButtonWidth = 140;

}  // namespace vt
