/*
 * Places, draws and hit-tests a button per player slot that binds a whole pad to that player. The
 * place is worked out anew from the bomb key's button on each call, so drawing and clicking agree
 * with no stored state. A click goes on to GiveNextFreePad, which rewrites the player's five
 * entries in KeyBindings.
 */
#include "screens/pad_buttons.h"

#include <array>
#include <cstddef>
#include <string>

#include "engine/cp1251.h"
#include "engine/hit_test.h"
#include "engine/pad_codes.h"
#include "engine/rounding.h"
#include "engine/text_catalogue.h"

namespace vt {
namespace {

// Below the bomb button: 8 pixels of gap at rest.
constexpr int kBelowBomb = 28;

bool UnderPointer(const Game& g, const PadButtonPlace& b) {
  return PointInRect(g.PointerSprite->X, g.PointerSprite->Y, b.x, b.y, 100, 20);
}

// The pad all of whose inputs player p's bindings use, or -1.
int PadOfPlayer(const Game& g, int p) {
  int found = -1;
  for (int a = 0; a < 5; ++a) {
    const int32_t code = g.KeyBindings[KeyBindingIndex(p, a)];
    // One key that is no pad's, or inputs from two pads, means the player holds no whole pad.
    if (!pad::IsPadCode(code)) return -1;
    if (found >= 0 && pad::PadOf(code) != found) return -1;
    found = pad::PadOf(code);
  }
  return found;
}

}  // namespace

PadButtonPlace PadButtonOf(const Game& g, int player) {
  PadButtonPlace b;
  const Sprite* bomb = g.KeyButtons[KeyBindingIndex(player, actBomb)];
  b.x = Round(bomb->X);
  b.y = Round(bomb->Y) + kBelowBomb;
  // A bomb button parked below the screen hides this one too, and a hidden button takes no click.
  b.shown = g.Keyboard.AnyPadAttached() && b.y < kScreenHeight;
  return b;
}

void DrawPadButtons(Game& g, bool hover) {
  const std::string kTakePad = TrText("Взять пульт");
  for (int p = 0; p < kPlayerSlots; ++p) {
    const PadButtonPlace b = PadButtonOf(g, p);
    if (!b.shown) continue;
    const int item = hover && UnderPointer(g, b) ? 4 : 1;
    if (g.DrawPictures && g.ImageList.HasItem(item)) {
      // Centred in its box, as the key buttons' sprites draw it.
      const PictureItem& picture = g.ImageList.Item(item);
      g.ImageList.Draw(g.BackBuffer, b.x + (100 - picture.PatternW()) / 2,
                       b.y + (20 - picture.PatternH()) / 2, item, 0);
    }
    g.Canvas.TextOut(b.x + 3, b.y + 2, kTakePad);
  }
}

bool PadButtonClick(Game& g) {
  for (int p = 0; p < kPlayerSlots; ++p) {
    const PadButtonPlace b = PadButtonOf(g, p);
    if (b.shown && UnderPointer(g, b)) {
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
    // Bindings lie five to a player, so index 7 is player 1's. One input bound by another player
    // takes the whole pad.
    if (i / 5 != player && pad::IsPadCode(code))
      taken[static_cast<size_t>(pad::PadOf(code))] = true;
  }
  const int current = PadOfPlayer(g, player);
  for (int step = 1; step <= pad::kMaxPads; ++step) {
    // From -1 the search starts at pad 0. With four pads, a holder of pad 1 tries 2, 3, 0, then 1
    // again; if none is free, the bindings stay.
    const int n = (current + step + pad::kMaxPads) % pad::kMaxPads;
    if (!g.Keyboard.PadAttached(n) || taken[static_cast<size_t>(n)]) continue;
    // In the order of the action indexes, as one index picks both input and binding.
    constexpr int kInputs[5] = {pad::Up, pad::Down, pad::Left, pad::Right, pad::A};
    for (int a = 0; a < 5; ++a) {
      g.KeyBindings[KeyBindingIndex(player, a)] = pad::Code(n, kInputs[a]);
    }
    return;
  }
}

}  // namespace vt
