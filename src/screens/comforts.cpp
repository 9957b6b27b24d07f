/*
 * Adds optional helps around the game's own frames: numbered markers as play begins, a retry
 * button after a lost campaign level, a hint on the splash screen, and key names and warnings for
 * the settings. ComfortState in Game ties them together. ComfortsBeforeStep has to run ahead of
 * the frame's step, because it notes the scores and health that RetryClick puts back and counts
 * the frames that ComfortsAfterStep goes by.
 */
#include "screens/comforts.h"

#include <array>
#include <cstddef>

#include "arena/players.h"
#include "engine/color.h"
#include "engine/cp1251.h"
#include "engine/files.h"
#include "engine/game_error.h"
#include "engine/hit_test.h"
#include "engine/key_codes.h"
#include "engine/pad_codes.h"
#include "engine/rounding.h"
#include "engine/text_catalogue.h"
#include "flow/lifecycle.h"
#include "screens/texts.h"
#include "state/computer_players.h"

namespace vt {
namespace {

// The picture, its label and the pointer test share these numbers, so the button moves as a whole.
constexpr int kRetryX = 270, kRetryY = 330, kButtonW = 100, kButtonH = 20;
constexpr int32_t kMarkerFrames = 100;  // about three seconds
// The markers' colours, one per player ($00BBGGRR): yellow, cyan, pink, green.
constexpr std::array<uint32_t, kPlayerSlots> kMarkerColors = {0x0000FFFF, 0x00FFFF00, 0x00FF80FF,
                                                              0x0000FF00};

// Asked by both the drawing and the click, so the button takes clicks under the same conditions
// that show it.
bool RetryOffered(const Game& g) {
  return ComfortsOn(g) && g.ScreenState == Screen::ssLevelResult &&
         g.GameMode == Mode::gmCampaign && !AnyPlayerStanding(g);
}

bool PointerOver(const Game& g, int x, int y) {
  return g.PointerSprite &&
         PointInRect(g.PointerSprite->X, g.PointerSprite->Y, x, y, kButtonW, kButtonH);
}

// A small triangle pointing down, its tip at (x, y).
void DrawTriangle(Game& g, int x, int y, uint32_t color) {
  const Pixel16 ink = ToRgb565(color);
  // Row 0 is 11 pixels wide at y - 5, and each row loses one pixel a side, down to the single
  // pixel at y.
  for (int row = 0; row < 6; ++row) {
    for (int dx = -(5 - row); dx <= 5 - row; ++dx) {
      const int px = x + dx, py = y - 5 + row;
      if (g.BackBuffer.Contains(px, py)) g.BackBuffer.Set(px, py, ink);
    }
  }
}

}  // namespace

std::string KeyNameUtf8(int32_t code) {
  if (pad::IsPadCode(code)) return PadInputLabel(code);
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
    return std::string(1, static_cast<char>(code));
  if (code >= vk::Num0 && code <= vk::Num0 + 9) return "Num " + std::to_string(code - vk::Num0);
  // 112 gives F1 and 123 gives F12.
  if (code >= 112 && code <= 123) return "F" + std::to_string(code - 111);
  // A code two keys share names both.
  switch (code) {
    case 0:
      return Tr("нет");
    case 8:
      return "Backspace";
    case 9:
      return "Tab";
    case 13:
      return "Enter";
    case 16:
      return "Shift";
    case 17:
      return "Ctrl";
    case 18:
      return "Alt";
    case 20:
      return "Caps Lock";
    case 27:
      return "Esc";
    case 32:
      return Tr("Пробел");
    case 33:
      return "PgUp";
    case 34:
      return "PgDn";
    case 35:
      return "End";
    case 36:
      return "Home";
    case 37:
      return "←";
    case 38:
      return "↑";
    case 39:
      return "→/'";
    case 40:
      return "↓";
    case 45:
      return "Insert";
    case 46:
      return "Del/.";
    case 59:
      return ";";
    case 91:
      return "[/Win";
    case 92:
      return "\\/Win";
    case 93:
      return Tr("]/Меню");
    case 106:
      return "Num *";
    case 107:
      return "Num +";
    case 109:
      return "Num -";
    case 110:
      return "Num .";
    case 111:
      return "Num /";
    case 186:
      return ";";
    case 187:
      return "=";
    case 188:
      return ",";
    case 189:
      return "-";
    case 190:
      return ".";
    case 191:
      return "/";
    case 192:
      return "`";
    case 219:
      return "[";
    case 220:
      return "\\";
    case 221:
      return "]";
    case 222:
      return "'";
    default:
      return Tr("код ") + std::to_string(code);
  }
}

// Runs whether or not the comforts are on, so switching them on during a level finds the starting
// numbers already noted.
void ComfortsBeforeStep(Game& g) {
  ComfortState& c = g.Comfort;
  // True just for the first frame after another screen. A retry passes here too and notes the
  // restored numbers again.
  if (g.ScreenState == Screen::ssPlay && c.lastScreen != Screen::ssPlay) {
    c.playFrames = 0;
    for (size_t p = 0; p < g.PlayerSlot.size(); ++p) {
      c.levelStartScore[p] = g.PlayerSlot[p].Score;
      c.levelStartHealth[p] = g.PlayerSlot[p].Health;
    }
  }
  if (g.ScreenState == Screen::ssPlay) ++c.playFrames;
  // Written last, since the test above needs the screen of the frame before.
  c.lastScreen = g.ScreenState;
}

void ComfortsAfterStep(Game& g) {
  const ComfortState& c = g.Comfort;
  // lastScreen is the screen this frame began on, so the step may have left play already. The
  // first play frame counts as 1, which gives 100 frames of markers.
  if (!ComfortsOn(g) || c.lastScreen != Screen::ssPlay || c.playFrames > kMarkerFrames) return;
  for (size_t p = 0; p < g.PlayerSlot.size(); ++p) {
    const PlayerSlotRecord& slot = g.PlayerSlot[p];
    if (slot.Present == 0 || slot.Health <= 0 || g.Computers.Computer[p] != kPerson) continue;
    // For a sprite at (100, 200) the triangle's tip is at (115, 198) and the number is written at
    // (111, 176).
    const int x = Round(slot.Sprite->X), y = Round(slot.Sprite->Y);
    if (g.DrawPictures) DrawTriangle(g, x + 15, y - 2, kMarkerColors[p]);
    g.Canvas.FontColor = kMarkerColors[p];
    g.Canvas.AddedTextOut(x + 11, y - 24, std::to_string(p + 1));
    g.Canvas.FontColor = kWhite;
  }
}

void SplashHint(Game& g) {
  if (!ComfortsOn(g)) return;
  const std::string kHint = TrText("Щёлкните мышью, чтобы начать");
  g.Canvas.FontColor = 0x00808080;
  g.Canvas.AddedTextOut(240, 445, kHint);
  g.Canvas.FontColor = kWhite;
}

void DrawRetryButton(Game& g) {
  if (!RetryOffered(g)) return;
  const std::string kAgain = TrText("Ещё раз");
  if (g.DrawPictures && g.ImageList.HasItem(1)) {
    g.ImageList.Draw(g.BackBuffer, kRetryX, kRetryY, PointerOver(g, kRetryX, kRetryY) ? 4 : 1, 0);
  }
  // Centred on X 320, the button's middle, at 3.5 pixels of half-width a character: a label of 8
  // characters starts at 292.
  g.Canvas.AddedTextOut(kRetryX + kButtonW / 2 - Round(TextLength(kAgain) * 3.5), kRetryY + 2,
                        kAgain);
}

// True means the click was used up, even when the level failed to start and the menu came instead.
bool RetryClick(Game& g) {
  if (!RetryOffered(g) || !PointerOver(g, kRetryX, kRetryY)) return false;
  const ComfortState& c = g.Comfort;
  // Put back before StartLevel, so the level is set up with the scores and health the players
  // first entered it with.
  for (size_t p = 0; p < g.PlayerSlot.size(); ++p) {
    g.PlayerSlot[p].Score = c.levelStartScore[p];
    g.PlayerSlot[p].Health = c.levelStartHealth[p];
  }
  try {
    StartLevel(g);
    g.ScreenState = Screen::ssPlay;
  } catch (const GameError& e) {
    // As the next level's start: reported, and back to the menu.
    g.host.ReportError(e.what());
    g.ScreenState = Screen::ssMainMenu;
  }
  return true;
}

bool CaptureEscape(Game& g) {
  if (!ComfortsOn(g) || !g.Keyboard.IsDown(vk::Escape)) return false;
  g.ScreenState = Screen::ssSettings;
  // The key is still down at this point. The flag lets SettingsEscapeHeldOver tell this press from
  // a new one.
  g.Comfort.escapeHeld = true;
  return true;
}

void NoteDuplicateBinding(Game& g, int binding) {
  ComfortState& c = g.Comfort;
  // Cleared before anything else, so an old warning goes once a binding without a duplicate is
  // noted, or with the comforts off.
  c.duplicateWarning.clear();
  if (!ComfortsOn(g)) return;
  const int32_t code = g.KeyBindings[static_cast<size_t>(binding)];
  // Bindings lie player after player, kKeyActions to each, so index kKeyActions is the second
  // player's first action. The first match alone is reported.
  for (int other = 0; other < kKeyBindingCount; ++other) {
    if (other == binding || g.KeyBindings[static_cast<size_t>(other)] != code) continue;
    c.duplicateWarning = Tr("Внимание: «") + KeyNameUtf8(code) + Tr("» уже у игрока ") +
                         std::to_string(other / kKeyActions + 1) + " (" +
                         Cp1251ToUtf8(KeyActionName(other % kKeyActions)) + ").";
    return;
  }
}

// Stays true while the press that CaptureEscape noticed is held. The first frame with the key up
// drops the flag, and later presses count as new.
bool SettingsEscapeHeldOver(Game& g) {
  ComfortState& c = g.Comfort;
  if (!c.escapeHeld) return false;
  if (g.Keyboard.IsDown(vk::Escape)) return true;
  c.escapeHeld = false;
  return false;
}

void DrawDuplicateWarning(Game& g) {
  const std::string& w = g.Comfort.duplicateWarning;
  if (!ComfortsOn(g) || w.empty()) return;
  g.Canvas.FontColor = 0x0000FFFF;  // yellow
  // The warning was put together in UTF-8, with the action's name converted from Windows-1251, so
  // it needs the UTF-8 call.
  g.Canvas.TextOutUtf8(140, 455, w);
  g.Canvas.FontColor = kWhite;
}

}  // namespace vt
