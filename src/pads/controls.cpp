/*
 * Maps pad buttons and axes to their names and back through two tables indexed by the enum values.
 * The lookups by name search a table from the start, and the lookups by value index it directly.
 */
#include "pads/controls.h"

#include <array>
#include <cstddef>

namespace vt::pad {
namespace {

// The order must match Button exactly: a name's position is cast straight to the enum, so "back"
// at index 4 is Button::Back.
constexpr std::array<std::string_view, static_cast<size_t>(Button::kCount)> kButtonNames = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "guide",
    "start",
    "leftstick",
    "rightstick",
    "leftshoulder",
    "rightshoulder",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright"};

constexpr std::array<std::string_view, static_cast<size_t>(Axis::kCount)> kAxisNames = {
    "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

}  // namespace

// The match is exact, case included, and `out` is left untouched on failure.
bool ButtonFromName(std::string_view name, Button& out) {
  for (size_t i = 0; i < kButtonNames.size(); ++i) {
    if (kButtonNames[i] == name) {
      out = static_cast<Button>(i);
      return true;
    }
  }
  return false;
}

bool AxisFromName(std::string_view name, Axis& out) {
  for (size_t i = 0; i < kAxisNames.size(); ++i) {
    if (kAxisNames[i] == name) {
      out = static_cast<Axis>(i);
      return true;
    }
  }
  return false;
}

std::string_view ButtonName(Button b) {
  // at() throws for kCount, which has no name.
  return kButtonNames.at(static_cast<size_t>(b));
}

std::string_view AxisName(Axis a) {
  return kAxisNames.at(static_cast<size_t>(a));
}

}  // namespace vt::pad
