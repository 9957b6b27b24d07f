#include "app/demo.h"

#include <cstddef>

#include "app/shell.h"
#include "engine/files.h"
#include "engine/game_error.h"
#include "state/computer_players.h"

namespace vt {
namespace {

// Every slot taking part is a computer player's. Network games wait for their people.
bool IsDemo(const Game& g) {
  if (g.Network.active) return false;
  bool any = false;
  for (size_t p = 0; p < g.PlayerSlot.size(); ++p) {
    if (g.PlayerSlot[p].Present == 0) continue;
    if (g.Computers.Computer[p] == kPerson) return false;
    any = true;
  }
  return any;
}

bool WaitsForAClick(Screen s) {
  return s == Screen::ssStory || s == Screen::ssLevelResult || s == Screen::ssRoundResult ||
         s == Screen::ssMatchResult;
}

}  // namespace

void DemoGoesOn(Game& g) {
  DemoPace& d = g.Demo;
  const bool acted = d.pressed || g.KeysPressed.Count() > 0;
  d.pressed = false;
  // The menus begin a game afresh; the click on «В БОЙ!» that starts it is no interruption.
  if (!IsDemo(g) || g.ScreenState == Screen::ssMainMenu || g.ScreenState == Screen::ssSetup) {
    d = DemoPace{};
    return;
  }
  if (acted) d.personActed = true;
  if (d.personActed || !WaitsForAClick(g.ScreenState)) {
    d.frames = 0;
    return;
  }
  if (d.screen != g.ScreenState) {
    d.screen = g.ScreenState;
    d.frames = 0;
  }
  if (++d.frames < DemoPace::kWaitFrames) return;
  d.frames = 0;
  d.screen = Screen::ssSplash;
  try {
    ScreenClick(g);
  } catch (const GameError& e) {
    g.host.ReportError(e.what());  // as a click's error would be; the frame goes on
  }
}

}  // namespace vt
