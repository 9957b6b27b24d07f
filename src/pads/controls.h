#pragma once
// A pad's own controls, by the names SDL's game controller API gives them. The platform and
// the headless runner report these; PadSet turns them into input codes.
#include <string_view>

namespace vt::pad {

enum class Button {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  kCount
};

enum class Axis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, kCount };

// Sticks run from -32768 (left, up) to 32767 (right, down); triggers from 0 to 32767.
constexpr int kAxisMin = -32768;
constexpr int kAxisMax = 32767;

// "a", "b", ..., "dpright"; "leftx", ..., "righttrigger". False for other names.
bool ButtonFromName(std::string_view name, Button& out);
bool AxisFromName(std::string_view name, Axis& out);
// The names back: what the runner's `pad` commands and SDL call each control.
std::string_view ButtonName(Button b);
std::string_view AxisName(Axis a);

}  // namespace vt::pad
