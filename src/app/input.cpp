// Hotkeys and the mouse. These run between frames, never during one.
#include <string>

#include "app/shell.h"
#include "audio/audio.h"
#include "engine/bmp.h"
#include "engine/files.h"
#include "engine/key_codes.h"
#include "flow/lifecycle.h"
#include "screens/screens.h"

namespace vt {

void FormKeyDown(Game& g, int key) {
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

std::string TakeScreenshot(Game& g) {
  // The first free number: gaps are filled and an existing screenshot is never overwritten
  // (the lookup ignores case, so "Screenshot1.bmp" guards "screenshot1.bmp").
  int n = 0;
  while (FileExists("Screenshot" + std::to_string(n) + ".bmp")) ++n;
  const std::string name = "screenshot" + std::to_string(n) + ".bmp";
  SaveBitmapFile(name, g.BackBuffer);
  return name;
}

void DXDrawMouseMove(Game& g, int x, int y) {
  if (!g.PointerSprite) return;
  g.PointerSprite->X = x;
  g.PointerSprite->Y = y;
}

void DXDrawMouseDown(Game& g, MouseButton button) {
  g.MouseHeld = 1;
  g.audio.PlayEffect(0);  // every press clicks, on every screen
  g.MouseNotLeft = button != MouseButton::Left ? 1 : 0;
  MouseDownBranch(g);
}

void MouseDownBranch(Game& g) {
  switch (g.ScreenState) {
    case ssSplash:
      g.ScreenState = ssMainMenu;
      break;
    case ssSetup:
      SetupClick(g);
      break;
    case ssStory:
      StoryClick(g);
      break;
    case ssLevelResult:
      LevelResultClick(g);
      break;
    default:
      break;
  }
}

void DXDrawMouseUp(Game& g, MouseButton) {
  // Any release clears the hold, even while another button is still down.
  g.MouseHeld = 0;
}

}  // namespace vt
