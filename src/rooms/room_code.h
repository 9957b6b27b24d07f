#pragma once
// Room codes: five letters a player reads out to a friend. Letters that are easily taken for
// others (I, L, O, and the digits altogether) are left out, so 23 remain: some 6.4 million
// codes, drawn at random, so that a guess seldom hits a room.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/outcome.h"

namespace vt::rooms {

inline constexpr char kCodeLetters[] = "ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr int kCodeLetterCount = sizeof kCodeLetters - 1;

// Fills a buffer with random bytes: the system's generator in the server, a fixed stream in tests.
using RandomBytes = std::function<void(uint8_t* out, size_t n)>;

bool IsCode(const std::string& code);
// A new code; every letter drawn without bias from `random`.
std::string MakeCode(const RandomBytes& random);
// What a player typed, as a code: small letters made capitals, spaces and dashes dropped.
Outcome<std::string> CodeFromText(const std::string& text);

}  // namespace vt::rooms
