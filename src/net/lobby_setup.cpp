/*
 * Carries the setup screen's choices into the game state and boils that state down to one number,
 * so a caller can compare signatures instead of fields.
 */
#include "net/lobby_setup.h"

#include "state/codes.h"

namespace vt::net {

// An index outside PlayerStack, or the hero already shown, changes nothing; p must be a valid
// slot.
void ChooseHero(Game& g, int p, int c) {
  if (c < 0 || c >= static_cast<int>(g.PlayerStack.size())) return;
  PlayerSlotRecord& slot = g.PlayerSlot[static_cast<size_t>(p)];
  if (slot.CharacterIndex == c) return;
  slot.CharacterIndex = c;
  slot.Character = g.PlayerStack[static_cast<size_t>(c)];
  if (slot.Sprite) slot.Sprite->SetPicture(&g.PlayerImageList, slot.Character.ImageIndex);
}

void TakeHostChoices(Game& g, const Lobby& l) {
  g.GameMode = static_cast<Mode>(l.mode);
  for (int p = 0; p < kPlayerSlots; ++p)
    g.Computers.Computer[static_cast<size_t>(p)] = l.computer[static_cast<size_t>(p)];
  // A value above its limit is passed over and the game keeps the one it had.
  if (l.arena <= kBattleArenas) g.Battle.Arena = l.arena;
  if (l.roundsToWin <= kMaxRoundsToWin) g.Battle.RoundsToWin = l.roundsToWin;
}

uint64_t LobbySignature(const Game& g) {
  // A polynomial of the values over a large prime: a change of any is a change of the sum.
  constexpr uint64_t kPrime = 1000003;
  uint64_t sig = static_cast<uint64_t>(CodeNumber(g.GameMode));
  for (const PlayerSlotRecord& slot : g.PlayerSlot) {
    // Multiplying before each addition makes position count: from 0, the values 1, 2 give 1000005
    // but 2, 1 give 2000007.
    sig = sig * kPrime + slot.Present;
    sig = sig * kPrime + static_cast<uint64_t>(slot.CharacterIndex);
  }
  for (const uint8_t c : g.Computers.Computer) sig = sig * kPrime + c;
  sig = sig * kPrime + g.Battle.Arena;
  sig = sig * kPrime + g.Battle.RoundsToWin;
  return sig;
}

}  // namespace vt::net
