#pragma once
// Pad inputs as input codes: the keyboard speaks 1..255, pad n (0..7, shown as n + 1) speaks
// 256 + 32·n + input. A binding is one code of either kind, so keys.dat needs no new format.
namespace vt::pad {

constexpr int kMaxPads = 8;
constexpr int kFirstCode = 256;
constexpr int kCodesPerPad = 32;
constexpr int kCodeEnd = kFirstCode + kMaxPads * kCodesPerPad;  // one past the last code

// Inputs of one pad. Up, Down, Left and Right are the d-pad and the left stick alike: a
// player steers with either. The right stick has directions of its own; triggers count as
// buttons once pulled past the dead zone. Codes 21..30 of a pad are spare; 31 marks it
// plugged in, in the input of a frame (no input: it is never bound).
enum Input : int {
  A = 0,
  B = 1,
  X = 2,
  Y = 3,
  Back = 4,
  Guide = 5,
  Start = 6,
  LeftStickPress = 7,
  RightStickPress = 8,
  LeftShoulder = 9,
  RightShoulder = 10,
  Up = 11,
  Down = 12,
  Left = 13,
  Right = 14,
  RightStickUp = 15,
  RightStickDown = 16,
  RightStickLeft = 17,
  RightStickRight = 18,
  LeftTrigger = 19,
  RightTrigger = 20,
  kInputCount = 21,
};

constexpr int Code(int padIndex, int input) {
  return kFirstCode + padIndex * kCodesPerPad + input;
}
constexpr int PluggedMark(int padIndex) {
  return Code(padIndex, kCodesPerPad - 1);
}
// True for the code of a defined input of pads 0..7.
constexpr bool IsPadCode(int code) {
  return code >= kFirstCode && code < kCodeEnd && (code - kFirstCode) % kCodesPerPad < kInputCount;
}
constexpr int PadOf(int code) {
  return (code - kFirstCode) / kCodesPerPad;
}
constexpr int InputOf(int code) {
  return (code - kFirstCode) % kCodesPerPad;
}

}  // namespace vt::pad
