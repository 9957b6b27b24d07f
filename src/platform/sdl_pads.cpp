#include "platform/sdl_pads.h"

#include <cstdio>
#include <string>

#include "engine/text_catalogue.h"

namespace vt {
namespace {

// The game's buttons and axes follow SDL's own order; the newer buttons (paddles, touchpad,
// misc) are not the game's.
static_assert(SDL_CONTROLLER_BUTTON_A == static_cast<int>(pad::Button::A) &&
              SDL_CONTROLLER_BUTTON_BACK == static_cast<int>(pad::Button::Back) &&
              SDL_CONTROLLER_BUTTON_LEFTSHOULDER == static_cast<int>(pad::Button::LeftShoulder) &&
              SDL_CONTROLLER_BUTTON_DPAD_UP == static_cast<int>(pad::Button::DpadUp) &&
              SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1 == static_cast<int>(pad::Button::kCount));
static_assert(SDL_CONTROLLER_AXIS_LEFTX == static_cast<int>(pad::Axis::LeftX) &&
              SDL_CONTROLLER_AXIS_TRIGGERLEFT == static_cast<int>(pad::Axis::LeftTrigger) &&
              SDL_CONTROLLER_AXIS_MAX == static_cast<int>(pad::Axis::kCount));

bool GameButton(Uint8 sdlButton, pad::Button& out) {
  if (sdlButton >= static_cast<int>(pad::Button::kCount)) return false;
  out = static_cast<pad::Button>(sdlButton);
  return true;
}

bool GameAxis(Uint8 sdlAxis, pad::Axis& out) {
  if (sdlAxis >= static_cast<int>(pad::Axis::kCount)) return false;
  out = static_cast<pad::Axis>(sdlAxis);
  return true;
}

}  // namespace

bool SdlPads::Init() {
  // SDL drops a pad's presses while no window of the program has the keyboard focus, which
  // may never come on an X server without a window manager. The frame session applies the
  // game's own focus rule to pads, as to keys.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) return true;
  std::fprintf(stderr, Tr("Вертушан: пульты недоступны: %s\n"), SDL_GetError());
  return false;
}

SdlPads::~SdlPads() {
  for (auto& [instance, controller] : open_) SDL_GameControllerClose(controller);
}

void SdlPads::OpenPlugged() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i)) Added(i);
  }
}

bool SdlPads::Handle(const SDL_Event& ev, uint64_t nowMs) {
  switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Added(ev.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Removed(ev.cdevice.which, nowMs);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      pad::Button button;
      if (GameButton(ev.cbutton.button, button)) {
        session_.PadButton(ev.cbutton.which, button, ev.type == SDL_CONTROLLERBUTTONDOWN, nowMs);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      pad::Axis axis;
      if (GameAxis(ev.caxis.axis, axis))
        session_.PadAxis(ev.caxis.which, axis, ev.caxis.value, nowMs);
      return true;
    }
    default:
      return false;
  }
}

void SdlPads::Added(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    std::fprintf(stderr, Tr("Вертушан: пульт не открылся: %s\n"), SDL_GetError());
    return;
  }
  SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
  const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick);
  if (open_.count(instance)) {  // reported again: it is open already
    SDL_GameControllerClose(controller);
    return;
  }
  char guid[33] = {};
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid, sizeof guid);
  const char* name = SDL_GameControllerName(controller);
  if (session_.PadAttached(guid, instance, name ? name : "") < 0) {
    SDL_GameControllerClose(controller);  // a ninth pad: the game has no number for it
    return;
  }
  open_[instance] = controller;
}

void SdlPads::Removed(SDL_JoystickID instance, uint64_t nowMs) {
  session_.PadDetached(instance, nowMs);
  auto it = open_.find(instance);
  if (it == open_.end()) return;
  SDL_GameControllerClose(it->second);
  open_.erase(it);
}

}  // namespace vt
