#include "net/game_frames.h"

#include "app/events.h"
#include "app/shell.h"
#include "engine/key_codes.h"
#include "state/parking.h"

namespace vt::net {

void EnterFrameInput(Game& g, const FrameInput& in) {
  g.Keyboard.Clear();
  if (in.escape) g.Keyboard.Set(vk::Escape, true);
  g.DrivenSlots = (1 << kPlayerSlots) - 1;  // every slot, by its machine's actions
  g.DrivenActions = in.actions;
  for (int p = 0; p < kPlayerSlots; ++p) {
    if (!((in.goneSlots >> p) & 1)) continue;
    // The player leaves the arena at once, at this frame on every machine, and the result
    // screens list it as gone.
    PlayerSlotRecord& slot = g.PlayerSlot[static_cast<size_t>(p)];
    slot.Present = 0;
    if (slot.Sprite) slot.Sprite->Y = kParkedY;
    g.Network.goneSlots |= static_cast<uint8_t>(1 << p);
  }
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
