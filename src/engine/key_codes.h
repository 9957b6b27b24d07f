#pragma once
// Virtual-key codes: the numbers the keyboard state, the key bindings and keys.dat speak.
// Letters and digits are their own upper-case characters ('A' is 65, '0' is 48).
namespace vt::vk {

constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Shift = 16;
constexpr int Ctrl = 17;
constexpr int Alt = 18;
constexpr int CapsLock = 20;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Insert = 45;
constexpr int Delete = 46;
constexpr int NumStar = 42;  // the keypad's multiply reports its character
// The Windows and menu keys share their codes with '[', '\\' and ']'.
constexpr int LeftWin = 91;
constexpr int RightWin = 92;
constexpr int Menu = 93;
constexpr int Num0 = 96;  // Num0 .. Num9 are 96 .. 105
constexpr int NumPlus = 107;
constexpr int NumMinus = 109;
constexpr int NumPoint = 110;
constexpr int NumSlash = 111;
constexpr int F1 = 112;  // F1 .. F12 are 112 .. 123
constexpr int F9 = 120;
constexpr int F10 = 121;
constexpr int F11 = 122;
constexpr int F12 = 123;
constexpr int NumLock = 144;
constexpr int ScrollLock = 145;

}  // namespace vt::vk
