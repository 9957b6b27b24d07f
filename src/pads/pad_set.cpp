/*
 * Holds the raw state of up to kMaxPads pads and turns it into changes of input codes. SetButton,
 * SetAxis and Detach store the raw values and then call Update, which works out all inputs of that
 * pad afresh and appends only those that differ from last time. A slot's index is the pad's number
 * and part of its codes, so Attach tries to give a returning pad its old slot.
 */
#include "pads/pad_set.h"

#include <algorithm>

namespace vt::pad {
namespace {

size_t At(Button b) {
  return static_cast<size_t>(b);
}
size_t At(Axis a) {
  return static_cast<size_t>(a);
}

// One way along an axis: `extent` is how far the control is pushed that way (negative when
// pushed the other way), `was` whether it counted before.
bool Past(bool was, int extent) {
  // Two thresholds keep a stick resting near the limit from flickering: a press needs more than
  // kPressAt, but once counted it holds down to kReleaseAt itself.
  return was ? extent >= kReleaseAt : extent > kPressAt;
}

}  // namespace

int PadSet::Find(int64_t instance) const {
  for (int n = 0; n < kMaxPads; ++n) {
    const Slot& s = slots_[static_cast<size_t>(n)];
    // The attached test matters because an empty or detached slot still has an instance value that
    // could match.
    if (s.attached && s.instance == instance) return n;
  }
  return -1;
}

int PadSet::NumberOf(int64_t instance) const {
  return Find(instance);
}

int PadSet::Attach(const std::string& id, int64_t instance, const std::string& name) {
  if (const int n = Find(instance); n >= 0) return n;  // told twice
  // Three passes, best choice first: a free slot with the same id, then one never used, then any
  // detached one. If pad 0 leaves and a different pad comes, it gets number 1, and 0 stays
  // reserved while unused slots remain.
  int chosen = -1;
  for (int n = 0; n < kMaxPads && chosen < 0; ++n) {
    const Slot& s = slots_[static_cast<size_t>(n)];
    if (s.used && !s.attached && s.id == id) chosen = n;  // the same pad, plugged back in
  }
  for (int n = 0; n < kMaxPads && chosen < 0; ++n) {
    if (!slots_[static_cast<size_t>(n)].used) chosen = n;
  }
  // Eight different pads have come: a ninth takes the number of one that has gone.
  for (int n = 0; n < kMaxPads && chosen < 0; ++n) {
    if (!slots_[static_cast<size_t>(n)].attached) chosen = n;
  }
  // Every slot has a pad attached, so the new one gets no number and its later events are ignored.
  if (chosen < 0) return -1;
  Slot& s = slots_[static_cast<size_t>(chosen)];
  // Starting from an empty slot drops the stick and trigger states of whichever pad had it before.
  s = Slot{};
  s.attached = true;
  s.used = true;
  s.id = id;
  s.name = name;
  s.instance = instance;
  return chosen;
}

int PadSet::Detach(int64_t instance, std::vector<Change>& changes) {
  const int n = Find(instance);
  if (n < 0) return -1;
  Slot& s = slots_[static_cast<size_t>(n)];
  s.buttons.fill(false);
  s.axes.fill(0);
  // Update has to run after the controls are zeroed, so that held inputs are reported as released.
  // The id and `used` stay behind, which lets Attach recognise the pad later.
  Update(n, changes);
  s.attached = false;
  s.instance = -1;
  return n;
}

void PadSet::SetButton(int64_t instance, Button button, bool down, std::vector<Change>& changes) {
  const int n = Find(instance);
  if (n < 0 || button == Button::kCount) return;
  slots_[static_cast<size_t>(n)].buttons[At(button)] = down;
  Update(n, changes);
}

void PadSet::SetAxis(int64_t instance, Axis axis, int value, std::vector<Change>& changes) {
  const int n = Find(instance);
  if (n < 0 || axis == Axis::kCount) return;
  // After clamping, Update can negate the value without overflow: -32768 becomes 32768, which fits
  // an int.
  slots_[static_cast<size_t>(n)].axes[At(axis)] = std::clamp(value, kAxisMin, kAxisMax);
  Update(n, changes);
}

void PadSet::Update(int n, std::vector<Change>& changes) {
  Slot& s = slots_[static_cast<size_t>(n)];
  std::array<bool, kInputCount> now{};
  const auto& b = s.buttons;
  const auto& ax = s.axes;
  now[A] = b[At(Button::A)];
  now[B] = b[At(Button::B)];
  now[X] = b[At(Button::X)];
  now[Y] = b[At(Button::Y)];
  now[Back] = b[At(Button::Back)];
  now[Guide] = b[At(Button::Guide)];
  now[Start] = b[At(Button::Start)];
  now[LeftStickPress] = b[At(Button::LeftStick)];
  now[RightStickPress] = b[At(Button::RightStick)];
  now[LeftShoulder] = b[At(Button::LeftShoulder)];
  now[RightShoulder] = b[At(Button::RightShoulder)];
  const int lx = ax[At(Axis::LeftX)], ly = ax[At(Axis::LeftY)];
  const int rx = ax[At(Axis::RightX)], ry = ax[At(Axis::RightY)];
  const auto steer = [](std::array<bool, 4>& dir, int x, int y) {
    // The order is up, down, left, right. Up and left are negative on the axis, so they are
    // negated: y at -20000 is an extent of 20000 for up and -20000 for down.
    dir = {Past(dir[0], -y), Past(dir[1], y), Past(dir[2], -x), Past(dir[3], x)};
  };
  steer(s.leftStick, lx, ly);
  steer(s.rightStick, rx, ry);
  s.triggers = {Past(s.triggers[0], ax[At(Axis::LeftTrigger)]),
                Past(s.triggers[1], ax[At(Axis::RightTrigger)])};
  // The d-pad and the left stick are one way of steering.
  now[Up] = b[At(Button::DpadUp)] || s.leftStick[0];
  now[Down] = b[At(Button::DpadDown)] || s.leftStick[1];
  now[Left] = b[At(Button::DpadLeft)] || s.leftStick[2];
  now[Right] = b[At(Button::DpadRight)] || s.leftStick[3];
  now[RightStickUp] = s.rightStick[0];
  now[RightStickDown] = s.rightStick[1];
  now[RightStickLeft] = s.rightStick[2];
  now[RightStickRight] = s.rightStick[3];
  now[LeftTrigger] = s.triggers[0];
  now[RightTrigger] = s.triggers[1];
  // Comparing the combined inputs means that pressing d-pad up while the stick is already up adds
  // no change, and the release comes only when both have let go.
  for (int i = 0; i < kInputCount; ++i) {
    if (now[static_cast<size_t>(i)] != s.down[static_cast<size_t>(i)]) {
      changes.push_back({Code(n, i), now[static_cast<size_t>(i)]});
    }
  }
  // Stored after the loop, which needs the old state to find the differences.
  s.down = now;
}

PadInfo PadSet::Info(int number) const {
  if (number < 0 || number >= kMaxPads) return {};
  const Slot& s = slots_[static_cast<size_t>(number)];
  // A detached pad still gives its name, with attached false, until its slot is taken over.
  return {s.attached, s.name};
}

bool PadSet::IsDown(int code) const {
  if (!IsPadCode(code)) return false;
  const Slot& s = slots_[static_cast<size_t>(PadOf(code))];
  return s.attached && s.down[static_cast<size_t>(InputOf(code))];
}

}  // namespace vt::pad
