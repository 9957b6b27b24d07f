#pragma once
// The shared setup screen of a network game, as the host's and the peers' sessions both see
// it: the heroes chosen, the host's own choices, and a signature that tells a change.
#include <cstdint>

#include "net/protocol.h"
#include "state/game.h"

namespace vt::net {

// Slot p shows hero c, as a click on its figure would choose it; a hero the records do not
// have is left as it is.
void ChooseHero(Game& g, int p, int c);
// The host's choices that only it makes, as its lobby message has them: the mode, who is a
// computer player, the battle's arena and rounds.
void TakeHostChoices(Game& g, const Lobby& l);
// The setup as the lobby shares it: mode, slots present, heroes, computer players, battle.
uint64_t LobbySignature(const Game& g);

}  // namespace vt::net
