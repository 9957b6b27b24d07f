#pragma once
// The pads of one run: up to eight numbers, each kept by the pad that first took it, and the
// state of every input as a code (engine/pad_codes.h). Pure logic: the platform reports SDL's
// events, the headless runner its script, and both get the same answers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/pad_codes.h"
#include "pads/controls.h"

namespace vt::pad {

// A stick direction or a trigger counts once pushed past a third of its travel and lets go
// only below a quarter, so a stick resting near the edge does not flicker.
constexpr int kPressAt = 10923;
constexpr int kReleaseAt = 8192;

// An input that went down or up.
struct Change {
  int code = 0;
  bool down = false;
};

struct PadInfo {
  bool attached = false;
  std::string name;  // UTF-8, as the device names itself
};

class PadSet {
 public:
  // A pad was plugged in. `id` identifies the model and port as stably as the device allows
  // (SDL's GUID); `instance` this one connection. It takes back the number of the last pad
  // with the same id that was unplugged, else the lowest number never used, else the lowest
  // free one. Returns the number (0..7), or -1 when eight pads are plugged in already.
  int Attach(const std::string& id, int64_t instance, const std::string& name);
  // A pad was unplugged: every input it held goes up. Returns its number, or -1.
  int Detach(int64_t instance, std::vector<Change>& changes);
  // Its number while plugged in, or -1.
  int NumberOf(int64_t instance) const;

  void SetButton(int64_t instance, Button button, bool down, std::vector<Change>& changes);
  void SetAxis(int64_t instance, Axis axis, int value, std::vector<Change>& changes);

  PadInfo Info(int number) const;
  bool IsDown(int code) const;

 private:
  struct Slot {
    bool attached = false;
    bool used = false;  // some pad has held this number in this run
    std::string id;
    std::string name;
    int64_t instance = -1;
    std::array<bool, static_cast<size_t>(Button::kCount)> buttons{};
    std::array<int, static_cast<size_t>(Axis::kCount)> axes{};
    // Directions counted by the hysteresis rule: up, down, left, right.
    std::array<bool, 4> leftStick{}, rightStick{};
    std::array<bool, 2> triggers{};        // left, right
    std::array<bool, kInputCount> down{};  // the inputs as last reported
  };

  int Find(int64_t instance) const;
  // Recomputes the inputs of slot n from its controls and reports what changed.
  void Update(int n, std::vector<Change>& changes);

  std::array<Slot, kMaxPads> slots_{};
};

}  // namespace vt::pad
