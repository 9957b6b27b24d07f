#pragma once
// The rule state: every value the rules read and write, by the names the rules use, and
// nothing of the machine. With the sprite store's values it is the whole state play depends
// on (see state/play_state.h, which copies, compares and hashes it). A member added here must
// be added to the field list in play_state.cpp too; the build fails until it is.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/random.h"
#include "state/battle_state.h"
#include "state/codes.h"
#include "state/computer_players.h"
#include "state/dimensions.h"
#include "state/records.h"

namespace vt {

struct GameState {
  // Chance.
  Rng Random;

  // Character records, read at start-up.
  TPlayerStack PlayerStack;  // players.dat
  TPlayerStack EnemyStack;   // enemy.dat

  // Shell state.
  Screen ScreenState = Screen::ssSplash;
  Mode GameMode = Mode::gmCampaign;
  int32_t LevelNumber = 0;
  int32_t WorldIndex = 0;
  int32_t FrameCounter = 0;
  uint8_t PlayedSinceActivation = 0;
  bool Activated = false;  // the activation handler has run
  uint8_t MouseHeld = 0;
  uint8_t MouseNotLeft = 0;
  std::array<int32_t, kKeyBindingCount> KeyBindings{};
  uint8_t WorldsCount = 0;

  // Arena.
  std::array<Tile, kArenaBytes> ArenaMap{};

  // Play pools.
  std::array<PlayerSlotRecord, kPlayerSlots> PlayerSlot{};
  std::array<EnemySlotRecord, kEnemySlots> EnemySlot{};
  std::array<BombSlotRecord, kBombSlots> BombSlot{};
  std::array<FlameSlotRecord, kFlameSlots> FlameSlot{};
  std::array<CrumbleSlotRecord, kCrumbleSlots> CrumbleSlot{};
  uint8_t PrizePresent = 0;
  Prize PrizeKind = Prize::pkHealth;
  uint8_t PrizeAnimCounter = 0;
  int32_t GateAnimCounter = 0;

  // Screens.
  int32_t HoveredItem = 0;
  std::array<int32_t, kScrollLines> ScrollLineY{};
  std::vector<std::string> StoryLines;  // Windows-1251
  std::array<uint8_t, kDecorCount> DecorPhase{};
  uint8_t CapturePlayer = 0;
  uint8_t CaptureAction = 0;

  // Editor.
  uint8_t EditorPrompt = 0;
  std::string EditorFileName;
  uint8_t TypingDelay = 0;

  // Audio.
  std::string MusicFile;

  // The battle mode's match and round; at its defaults in every other game.
  BattleState Battle;
  // Computer players: who plays each slot, and their minds.
  ComputerPlayers Computers;
};

}  // namespace vt
