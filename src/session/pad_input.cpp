#include "session/pad_input.h"

#include "app/events.h"
#include "app/shell.h"
#include "engine/rounding.h"

namespace vt {
namespace {

// Play and key capture take every press as an input; the other screens are worked with the
// pointer.
bool PointerScreen(const Game& g) {
  return g.ScreenState != Screen::ssPlay && g.ScreenState != Screen::ssKeyCapture;
}

}  // namespace

int PadInput::Attach(Game& g, const std::string& id, int64_t instance, const std::string& name) {
  const int n = set_.Attach(id, instance, name);
  g.Keyboard.SetPadAttached(n, true);
  return n;
}

void PadInput::Detach(Game& g, int64_t instance, pad::Sink& sink) {
  changes_.clear();
  const int n = set_.Detach(instance, changes_);
  if (n < 0) return;
  g.Keyboard.SetPadAttached(n, false);
  router_.Unplugged(changes_, sink);
}

void PadInput::Button(Game& g, int64_t instance, pad::Button button, bool down, bool focused,
                      pad::Sink& sink) {
  changes_.clear();
  set_.SetButton(instance, button, down, changes_);
  Route(g, focused, sink);
}

void PadInput::Axis(Game& g, int64_t instance, pad::Axis axis, int value, bool focused,
                    pad::Sink& sink) {
  changes_.clear();
  set_.SetAxis(instance, axis, value, changes_);
  Route(g, focused, sink);
}

void PadInput::Route(Game& g, bool focused, pad::Sink& sink) {
  for (const pad::Change& c : changes_) router_.Route(c, PointerScreen(g), focused, sink);
}

void PadInput::AddHeldTo(KeyboardState& state) const {
  for (int code = 1; code < pad::kCodeEnd; ++code) {
    if (router_.Held(code)) state.Set(code, true);
  }
}

void PadInput::DrivePointer(Game& g) {
  if (!g.PointerSprite) return;
  double x = g.PointerSprite->X, y = g.PointerSprite->Y;
  // Asked every frame, so that a tap is forgotten where the pointer stays put.
  const bool moved = router_.MovePointer(x, y, g.BackBuffer.Width(), g.BackBuffer.Height());
  if (moved && PointerScreen(g)) RunEvent(g, [&] { PointerMoved(g, Round(x), Round(y)); });
}

}  // namespace vt
