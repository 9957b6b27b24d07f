#include "net/game_frames.h"

#include "app/events.h"
#include "app/shell.h"
#include "replay/net_frame.h"

namespace vt::net {

replay::NetInput ToNetInput(const FrameInput& in) {
  replay::NetInput net;
  net.escape = in.escape;
  net.click = in.click;
  net.goneSlots = in.goneSlots;
  net.actions = in.actions;
  return net;
}

void EnterFrameInput(Game& g, const FrameInput& in) {
  // As a network game's replay plays it back.
  replay::EnterNetInput(g, ToNetInput(in));
}

void GameFrames::Tick(const FrameInput& in) {
  EnterFrameInput(g_, in);
  if (in.click) RunEvent(g_, [&] { ButtonPressed(g_, MouseButton::Left); });
  g_.Canvas.ClearLog();
  RunEvent(g_, [&] { FrameTick(g_, nowMs); });
  if (in.click) RunEvent(g_, [&] { ButtonReleased(g_, MouseButton::Left); });
  g_.DrivenSlots = 0;
}

void GameFrames::Run(uint32_t frame, const FrameInput& in, bool again) {
  const Screen before = g_.ScreenState;
  g_.Sound.FrameBegins(frame, again);
  if (!again) {
    Tick(in);
  } else {
    const bool pictures = g_.DrawPictures, texts = g_.Canvas.Drawing;
    const FpsCounter timer = g_.FrameTimer;
    const int32_t fps = g_.FramesPerSecond;
    g_.DrawPictures = g_.Canvas.Drawing = false;
    Tick(in);
    g_.DrawPictures = pictures;
    g_.Canvas.Drawing = texts;
    g_.FrameTimer = timer;
    g_.FramesPerSecond = fps;
  }
  g_.Sound.FrameEnds();
  // Back at the menu the network game is over.
  over_ = g_.ScreenState == Screen::ssMainMenu;
  levelEnded_ = g_.ScreenState != before && (g_.ScreenState == Screen::ssLevelResult ||
                                             g_.ScreenState == Screen::ssRoundResult);
}

}  // namespace vt::net
