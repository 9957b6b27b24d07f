// Hotkeys and the mouse. These run between frames, never during one.
#include <cctype>
#include <string>
#include <vector>

#include "app/shell.h"
#include "audio/audio.h"
#include "data/places.h"
#include "engine/bmp.h"
#include "engine/files.h"
#include "engine/game_error.h"
#include "engine/key_codes.h"
#include "flow/battle_flow.h"
#include "flow/lifecycle.h"
#include "screens/comforts.h"
#include "screens/screens.h"

namespace vt {

void KeyPressed(Game& g, int key) {
  g.KeysPressed.Pressed(key);
  if (key == vk::F9) {
    ToggleMusic(g);  // F9: music off and on again
  } else if (key == vk::F10) {
    TakeScreenshot(g);
  } else if (key == vk::F12) {
    g.host.CloseMainWindow();
  } else if (key == vk::F11) {
    g.host.ToggleFullScreen();
  }
}

namespace {

// n when `name` is "Screenshot" + n + ".bmp" in any case, n written as std::to_string does.
bool ScreenshotNumber(const std::string& name, size_t& n) {
  static const std::string kHead = "screenshot", kTail = ".bmp";
  if (name.size() <= kHead.size() + kTail.size() || name.size() > kHead.size() + 9 + kTail.size())
    return false;
  auto same = [&](size_t at, const std::string& part) {
    for (size_t i = 0; i < part.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(name[at + i])) != part[i]) return false;
    }
    return true;
  };
  const size_t digitsEnd = name.size() - kTail.size();
  if (!same(0, kHead) || !same(digitsEnd, kTail)) return false;
  if (name[kHead.size()] == '0' && digitsEnd - kHead.size() > 1) return false;  // "01"
  n = 0;
  for (size_t i = kHead.size(); i < digitsEnd; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    n = n * 10 + static_cast<size_t>(name[i] - '0');
  }
  return true;
}

// The first number with no "Screenshot" + n + ".bmp" in the folder written to, names
// compared without case. One listing of the folder: testing number after number scanned
// the whole folder for each (3000 screenshots cost seconds per press).
size_t FirstFreeScreenshotNumber() {
  const std::vector<std::string> names = ListFolder(WriteFolder());
  std::vector<bool> taken(names.size() + 1, false);  // the answer is at most the count
  for (const std::string& name : names) {
    size_t n = 0;
    // Anything of that name takes its number, so nothing is ever written over.
    if (ScreenshotNumber(name, n) && n < taken.size()) taken[n] = true;
  }
  size_t n = 0;
  while (taken[n]) ++n;
  return n;
}

}  // namespace

std::string TakeScreenshot(Game& g) {
  // The first free number: gaps are filled and an existing screenshot is never overwritten
  // (the lookup ignores case, so "Screenshot1.bmp" guards "screenshot1.bmp").
  const std::string name =
      WriteTarget("screenshot" + std::to_string(FirstFreeScreenshotNumber()) + ".bmp");
  ThrowIfFailed(SaveBitmapFile(name, g.BackBuffer));
  return name;
}

void PointerMoved(Game& g, int x, int y) {
  if (!g.PointerSprite) return;
  g.PointerSprite->X = x;
  g.PointerSprite->Y = y;
}

void ButtonPressed(Game& g, MouseButton button) {
  g.MouseHeld = 1;
  g.Demo.pressed = true;
  g.audio.PlayEffect(0);  // every press clicks, on every screen
  g.MouseNotLeft = button != MouseButton::Left ? 1 : 0;
  ScreenClick(g);
}

void ScreenClick(Game& g) {
  switch (g.ScreenState) {
    case Screen::ssSplash:
      g.ScreenState = Screen::ssMainMenu;
      break;
    case Screen::ssSetup:
      SetupClick(g);
      break;
    case Screen::ssSettings:
      SettingsClick(g);
      break;
    case Screen::ssStory:
      StoryClick(g);
      break;
    case Screen::ssLevelResult:
      if (!RetryClick(g)) LevelResultClick(g);
      break;
    case Screen::ssOptions:
      OptionsClick(g);
      break;
    case Screen::ssRoundResult:
      RoundResultClick(g);
      break;
    case Screen::ssMatchResult:
      MatchResultClick(g);
      break;
    case Screen::ssNetwork:
      NetworkClick(g);
      break;
    default:
      break;
  }
}

void ButtonReleased(Game& g, MouseButton) {
  // Any release clears the hold, even while another button is still down.
  g.MouseHeld = 0;
}

}  // namespace vt
