#include "screens/pad_buttons.h"

#include <array>
#include <cstddef>
#include <string>

#include "engine/cp1251.h"
#include "engine/hit_test.h"
#include "engine/pad_codes.h"
#include "engine/rounding.h"
#include "state/parking.h"

namespace vt {
namespace {

// Below the bomb button: 8 pixels of gap at rest.
constexpr int kBelowBomb = 28;

bool Shown(const Sprite* b) {
  return b->Y < kScreenHeight;
}

bool UnderPointer(const Game& g, const Sprite* b) {
  return PointInRect(g.PointerSprite->X, g.PointerSprite->Y, b->X, b->Y, 100, 20);
}

// The pad all of whose inputs player p's bindings use, or -1.
int PadOfPlayer(const Game& g, int p) {
  int found = -1;
  for (int a = 0; a < 5; ++a) {
    const int32_t code = g.KeyBindings[static_cast<size_t>(p * 5 + a)];
    if (!pad::IsPadCode(code)) return -1;
    if (found >= 0 && pad::PadOf(code) != found) return -1;
    found = pad::PadOf(code);
  }
  return found;
}

}  // namespace

void PadButtonsStep(Game& g, bool hover) {
  const bool any = g.Keyboard.AnyPadAttached();
  for (int p = 0; p < kPlayerSlots; ++p) {
    Sprite* b = g.PadButtons[static_cast<size_t>(p)];
    if (!any) {
      Park(b);
      continue;
    }
    b->Y = g.KeyButtons[static_cast<size_t>(p * 5 + actBomb)]->Y + kBelowBomb;
    b->SetPicture(&g.ImageList, hover && UnderPointer(g, b) ? 4 : 1);
  }
}

void DrawPadButtonTexts(Game& g) {
  static const std::string kTakePad = Utf8ToCp1251("Взять пульт");
  for (const Sprite* b : g.PadButtons) {
    if (Shown(b)) g.Canvas.TextOut(Round(b->X) + 3, Round(b->Y) + 2, kTakePad);
  }
}

bool PadButtonClick(Game& g) {
  for (int p = 0; p < kPlayerSlots; ++p) {
    const Sprite* b = g.PadButtons[static_cast<size_t>(p)];
    if (Shown(b) && UnderPointer(g, b)) {
      GiveNextFreePad(g, p);
      return true;
    }
  }
  return false;
}

void GiveNextFreePad(Game& g, int player) {
  std::array<bool, pad::kMaxPads> taken{};
  for (int i = 0; i < kKeyBindingCount; ++i) {
    const int32_t code = g.KeyBindings[static_cast<size_t>(i)];
    if (i / 5 != player && pad::IsPadCode(code))
      taken[static_cast<size_t>(pad::PadOf(code))] = true;
  }
  const int current = PadOfPlayer(g, player);
  for (int step = 1; step <= pad::kMaxPads; ++step) {
    const int n = (current + step + pad::kMaxPads) % pad::kMaxPads;
    if (!g.Keyboard.PadAttached(n) || taken[static_cast<size_t>(n)]) continue;
    constexpr int kInputs[5] = {pad::Up, pad::Down, pad::Left, pad::Right, pad::A};
    for (int a = 0; a < 5; ++a) {
      g.KeyBindings[static_cast<size_t>(player * 5 + a)] = pad::Code(n, kInputs[a]);
    }
    return;
  }
}

}  // namespace vt
