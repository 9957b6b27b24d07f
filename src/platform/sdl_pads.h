#pragma once
// The game controllers SDL knows (its own mapping database, plus SDL_GAMECONTROLLERCONFIG):
// opened as they come, closed as they go, their events handed to the frame session.
// Joysticks SDL has no mapping for are not pads to the game.
#include <SDL.h>

#include <cstdint>
#include <map>

#include "session/frame_session.h"

namespace vt {

class SdlPads {
 public:
  explicit SdlPads(FrameSession& session) : session_(session) {}
  ~SdlPads();
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;

  // Starts SDL's game controller subsystem; false (and why on stderr) when it cannot start.
  // The game then runs without pads.
  static bool Init();

  // Opens the pads plugged in already, whose plugging events may have gone elsewhere (a
  // replay shown first takes every event); their events, if still to come, change nothing.
  void OpenPlugged();
  // Takes a game controller event; returns false for every other event.
  bool Handle(const SDL_Event& ev, uint64_t nowMs);

 private:
  void Added(int deviceIndex);
  void Removed(SDL_JoystickID instance, uint64_t nowMs);

  FrameSession& session_;
  std::map<SDL_JoystickID, SDL_GameController*> open_;
};

}  // namespace vt
