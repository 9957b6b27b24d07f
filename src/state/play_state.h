#pragma once
// The state play depends on: the rule state (GameState) and the values of every sprite in
// the store (where the figures are, what they show). A replay or a network session keeps
// copies of it, compares them and exchanges hashes. The machine side (services, back buffer,
// keyboard, frame rate, pictures) is not part of it.
#include <cstdint>
#include <string>
#include <vector>

#include "state/game.h"

namespace vt {

// Copies the play state of `from` into `to`. Both Games must hold the same sprite catalogue
// (made by CreateSpriteCatalogue from pictures of the same names): record links and pictures
// are matched by their place and name, never carried over as addresses. Throws GameError
// when the catalogues differ in size.
void CopyPlayState(const Game& from, Game& to);

// The play state as bytes, the same on every machine for the same state: record links as
// places in the store, pictures by list name and item.
std::vector<uint8_t> PlayStateBytes(const Game& g);

// Sets the play state of `g` from PlayStateBytes of a Game with the same sprite catalogue (a
// network game's start, sent by its host). Every count, length, link and code is checked
// against `g`; on any fault nothing is changed and false is returned.
bool ReadPlayStateBytes(const std::vector<uint8_t>& bytes, Game& g);

// Where the play state of `g` first differs from `other`, PlayStateBytes of a Game with the
// same catalogue: "section G.PlayerSlot[1].X" (the section's tag, then the field and places
// down to the value, a sprite by its place and name); "" when they are the same.
std::string PlayStateDifference(const Game& g, const std::vector<uint8_t>& other);

// True when the two play states are the same, value for value.
bool SamePlayState(const Game& a, const Game& b);

// 64-bit FNV-1a of PlayStateBytes: the state hash of dumps and replays. Equal hashes mean
// the same game.
uint64_t PlayStateHash(const Game& g);

// A hash as dumps and replays print it: sixteen lower-case hex digits.
std::string HashText(uint64_t hash);

}  // namespace vt
