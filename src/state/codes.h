#pragma once
// The codes the rules name: screen states, game modes, tile codes, prize kinds, key actions.
// The scoped enums keep the rules' own names for their values (Screen::ssPlay, Tile::tcWall).
#include <cstdint>

namespace vt {

// ScreenState: which step a frame runs. Any other value runs no step.
enum class Screen : uint8_t {
  ssMainMenu = 0,
  ssEditor = 1,
  ssAbout = 2,
  ssSettings = 3,
  ssKeyCapture = 4,
  ssSetup = 5,
  ssStory = 6,
  ssPlay = 7,
  ssLevelResult = 8,
  ssOptions = 9,       // the player's options, reached from the menu's sixth item
  ssNetwork = 10,      // hosting or joining a network game, reached from the setup screen
  ssRoundResult = 20,  // a battle's round is over: who won it, the rounds of each player
  ssMatchResult = 21,  // a battle's match is over: the winner
  ssSplash = 99,
};

// GameMode, chosen on the setup screen in this order.
enum class Mode : uint8_t { gmCampaign = 0, gmRandom = 1, gmArcade = 2, gmBattle = 3 };

// The cells of ArenaMap. A level file may hold any byte; every other value behaves as a wall.
enum class Tile : uint8_t { tcEmpty = 0, tcBrick = 1, tcWall = 2 };

// PrizeKind; also the prize's picture in Priziklist.
enum class Prize : uint8_t { pkHealth = 0, pkShield = 1, pkLottery = 2 };

// Key actions: a player's binding is KeyBindings[KeyBindingIndex(player, action)].
enum : int { actUp = 0, actDown = 1, actLeft = 2, actRight = 3, actBomb = 4 };

// The number behind a code, for dumps, texts and picture items.
template <class Code>
constexpr int CodeNumber(Code c) {
  return static_cast<int>(c);
}

}  // namespace vt
