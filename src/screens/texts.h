#pragma once
// Windows-1251 texts the screens share, converted once from their UTF-8 sources.
#include <cstdint>
#include <string>

namespace vt {

// Key action names 0..4 (up, down, left, right, bomb).
std::string KeyActionName(int action);
// A key button's label: action name, ":", the code in decimal and, in brackets, the
// character of that code, e.g. "Вверх:65(A)".
std::string KeyLabel(int action, int32_t code);
// The pad input of a binding as the settings screen names it, in UTF-8 (the arrows are not
// in the code page): "Пульт 2: A", "Пульт 2: ←". Empty for a code of no pad input.
std::string PadInputLabel(int32_t code);
// "Игрок " (player), followed by a number on several screens.
std::string PlayerWord();
// After a result line: the player's machine left the network game.
std::string LeftTheGame();

}  // namespace vt
