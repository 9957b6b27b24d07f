#pragma once
// The game controllers SDL knows (its own mapping database, plus SDL_GAMECONTROLLERCONFIG):
// opened as they come, closed as they go, their events handed to the game's PadInput.
// Joysticks SDL has no mapping for are not pads to the game.
#include <SDL.h>

#include <map>

#include "session/pad_input.h"
#include "state/game.h"

namespace vt {

class SdlPads {
 public:
  explicit SdlPads(PadInput& pads) : pads_(pads) {}
  ~SdlPads();
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;

  // Starts SDL's game controller subsystem; false (and why on stderr) when it cannot start.
  // The game then runs without pads.
  static bool Init();

  // Takes a game controller event; returns false for every other event.
  bool Handle(const SDL_Event& ev, Game& g, bool focused, pad::Sink& sink);

 private:
  void Added(int deviceIndex, Game& g);
  void Removed(SDL_JoystickID instance, Game& g, pad::Sink& sink);

  PadInput& pads_;
  std::map<SDL_JoystickID, SDL_GameController*> open_;
};

}  // namespace vt
