#pragma once
// The machine services of a real SDL window.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/text_catalogue.h"
#include "platform/screen_notice.h"
#include "state/host.h"

namespace vt {

// The game's caption, UTF-8.
inline constexpr const char* kWindowTitle = N_("Вертушан");  // shown through Tr

class SdlHost : public Host {
 public:
  explicit SdlHost(SDL_Window* window) : window_(window) {}

  // Wall-clock milliseconds: each run must seed differently.
  uint64_t ClockMs() override;
  void CloseMainWindow() override { closeRequested_ = true; }
  // Desktop-sized full screen (the monitor's mode is never changed) <-> a 640 x 480 window.
  void ToggleFullScreen() override;
  // A message box where one can be shown; where none can, the message goes on screen.
  void ReportError(const std::string& message) override;

  bool CloseRequested() const { return closeRequested_; }
  // Messages that could not get a box, drawn over the picture by the window loop.
  ScreenNotice& Notice() { return notice_; }

 private:
  SDL_Window* window_;
  bool closeRequested_ = false;
  ScreenNotice notice_;
};

// The main window, hidden: full screen on the first display at the desktop's mode, or a
// 640 x 480 window in the middle of the screen.
SDL_Window* CreateMainWindow(bool fullScreen);

// Shows an error in a message box over `window` (may be null) and on stderr; stderr only
// when no message box can be shown, and then returns false.
bool ShowError(SDL_Window* window, const std::string& message);

}  // namespace vt
