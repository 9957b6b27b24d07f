#include <cstddef>
#include <string>

#include "engine/cp1251.h"
#include "engine/hit_test.h"
#include "engine/key_codes.h"
#include "engine/pad_codes.h"
#include "engine/rounding.h"
#include "scenery/scenery.h"
#include "screens/comforts.h"
#include "screens/pad_buttons.h"
#include "screens/screens.h"
#include "screens/texts.h"

namespace vt {
namespace {

Sprite* KeyButton(Game& g, int p, int a) {
  return g.KeyButtons[KeyBindingIndex(p, a)];
}

void KeyButtonsSlideUp(Game& g) {
  for (int p = 0; p < 4; p++) {
    // The step is measured from 80 (or 280), not from the target, so the lower rows stop a
    // few pixels above theirs (188 and 217 instead of 190 and 220). Kept: it is the layout.
    const int top = p < 2 ? 80 : 280;
    for (int a = 0; a < 5; a++) {
      Sprite* b = KeyButton(g, p, a);
      if (b->Y > top + 20 + 30 * a) b->Y = b->Y - Round((b->Y - top) / 30);
    }
  }
}

bool UnderPointer(const Game& g, const Sprite* b) {
  return PointInRect(g.PointerSprite->X, g.PointerSprite->Y, b->X, b->Y, 100, 20);
}

void DrawKeyLabels(Game& g) {
  for (int p = 0; p < 4; p++) {
    const Sprite* up = KeyButton(g, p, 0);
    g.Canvas.TextOut(p % 2 == 0 ? 100 : 400, Round(up->Y - 20),
                     PlayerWord() + std::to_string(p + 1));
  }
  for (int p = 0; p < 4; p++) {
    for (int a = 0; a < 5; a++) {
      const Sprite* b = KeyButton(g, p, a);
      const int32_t code = g.KeyBindings[KeyBindingIndex(p, a)];
      if (pad::IsPadCode(code)) {
        // "Пульт 2: ←" does not fit in the button after the action's name: it stands beside.
        g.Canvas.TextOut(Round(b->X) + 3, Round(b->Y) + 2, KeyActionName(a) + ":");
        g.Canvas.TextOutUtf8(Round(b->X) + 104, Round(b->Y) + 2, PadInputLabel(code));
      } else if (ComfortsOn(g)) {
        // The key's name instead of its code and character.
        g.Canvas.TextOutUtf8(Round(b->X) + 3, Round(b->Y) + 2,
                             Cp1251ToUtf8(KeyActionName(a)) + ": " + KeyNameUtf8(code));
      } else {
        g.Canvas.TextOut(Round(b->X) + 3, Round(b->Y) + 2, KeyLabel(a, code));
      }
    }
  }
}

}  // namespace

void SettingsStep(Game& g) {
  const bool escapeFromCapture = SettingsEscapeHeldOver(g);
  FrameCounterStep(g);
  DecorFall(g);
  DecorAnimateFixed(g);
  MenuButtonsLeave(g);
  LogoLeaves(g);
  KeyButtonsSlideUp(g);
  for (Sprite* b : g.KeyButtons) b->SetPicture(&g.ImageList, UnderPointer(g, b) ? 4 : 1);
  DrawPadButtons(g, true);
  if (g.MouseHeld) {
    for (int p = 0; p < 4; p++) {
      for (int a = 0; a < 5; a++) {
        if (UnderPointer(g, KeyButton(g, p, a))) {
          g.ScreenState = Screen::ssKeyCapture;
          g.CapturePlayer = static_cast<uint8_t>(p);
          g.CaptureAction = static_cast<uint8_t>(a);
        }
      }
    }
  }
  DrawKeyLabels(g);
  DrawDuplicateWarning(g);
  if (g.Keyboard.IsDown(vk::Escape) && !escapeFromCapture) g.ScreenState = Screen::ssMainMenu;
}

void SettingsClick(Game& g) {
  PadButtonClick(g);
}

void KeyCaptureStep(Game& g) {
  FrameCounterStep(g);
  DecorFall(g);
  for (Sprite* b : g.KeyButtons) b->SetPicture(&g.ImageList, 1);
  DrawPadButtons(g, false);
  DrawKeyLabels(g);
  g.Canvas.TextOut(
      240, 260,
      PlayerWord() + std::to_string(g.CapturePlayer + 1) + ":" + KeyActionName(g.CaptureAction));
  DrawDuplicateWarning(g);
  // With the comforts Escape leaves, binding nothing.
  if (CaptureEscape(g)) return;
  // No early exit: with several keys down the highest code wins, and a pad input, above
  // the keys, beats any key. Escape (a pad's Back too) is never bound, and there is no cancel.
  const size_t binding = KeyBindingIndex(g.CapturePlayer, g.CaptureAction);
  for (int k = 0; k < pad::kCodeEnd; k++) {
    if (k != vk::Escape && g.Keyboard.IsDown(k)) {
      g.KeyBindings[binding] = k;
      g.ScreenState = Screen::ssSettings;
    }
  }
  if (g.ScreenState == Screen::ssSettings) NoteDuplicateBinding(g, static_cast<int>(binding));
}

}  // namespace vt
