#include "session/pad_input.h"

#include "engine/key_codes.h"
#include "engine/rounding.h"

namespace vt {
namespace {

// Play and key capture take every press as an input; the other screens are worked with the
// pointer.
bool PointerScreen(const Game& g) {
  return g.ScreenState != Screen::ssPlay && g.ScreenState != Screen::ssKeyCapture;
}

}  // namespace

int PadInput::Attach(const std::string& id, int64_t instance, const std::string& name) {
  return set_.Attach(id, instance, name);
}

void PadInput::Detach(int64_t instance, pad::Sink& sink) {
  changes_.clear();
  if (set_.Detach(instance, changes_) >= 0) router_.Unplugged(changes_, sink);
}

void PadInput::Button(const Game& g, int64_t instance, pad::Button button, bool down, bool focused,
                      pad::Sink& sink) {
  changes_.clear();
  set_.SetButton(instance, button, down, changes_);
  Route(g, focused, sink);
}

void PadInput::Axis(const Game& g, int64_t instance, pad::Axis axis, int value, bool focused,
                    pad::Sink& sink) {
  changes_.clear();
  set_.SetAxis(instance, axis, value, changes_);
  Route(g, focused, sink);
}

void PadInput::Route(const Game& g, bool focused, pad::Sink& sink) {
  for (const pad::Change& c : changes_) router_.Route(c, PointerScreen(g), focused, sink);
}

void PadInput::AddHeldTo(KeyboardState& state) const {
  // The pads' codes are theirs alone; of the keys they only ever hold Escape down.
  for (int code = pad::kFirstCode; code < pad::kCodeEnd; ++code)
    state.Set(code, router_.Held(code));
  if (router_.Held(vk::Escape)) state.Set(vk::Escape, true);
  for (int n = 0; n < pad::kMaxPads; ++n) state.SetPadAttached(n, set_.Info(n).attached);
}

bool PadInput::SteerPointer(const Game& g, int& x, int& y) {
  if (!g.PointerSprite) return false;
  double px = g.PointerSprite->X, py = g.PointerSprite->Y;
  // Asked every frame, so that a tap is forgotten where the pointer stays put.
  const bool moved = router_.MovePointer(px, py, g.BackBuffer.Width(), g.BackBuffer.Height());
  if (!moved || !PointerScreen(g)) return false;
  x = Round(px);
  y = Round(py);
  return true;
}

}  // namespace vt
