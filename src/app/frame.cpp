// The frame tick: one complete picture per timer event, whatever time has passed.
#include <string>

#include "ai/computer_players.h"
#include "app/demo.h"
#include "app/shell.h"
#include "arena/play.h"
#include "audio/audio.h"
#include "editor/editor.h"
#include "engine/color.h"
#include "engine/cp1251.h"
#include "engine/rounding.h"
#include "engine/text_catalogue.h"
#include "screens/comforts.h"
#include "screens/screens.h"

namespace vt {

namespace {

void RunScreenStep(Game& g) {
  switch (g.ScreenState) {
    case Screen::ssSplash:
      SplashStep(g);
      break;
    case Screen::ssMainMenu:
      MainMenuStep(g);
      break;
    case Screen::ssEditor:
      EditorStep(g);
      break;
    case Screen::ssAbout:
      AboutStep(g);
      break;
    case Screen::ssSettings:
      SettingsStep(g);
      break;
    case Screen::ssKeyCapture:
      KeyCaptureStep(g);
      break;
    case Screen::ssSetup:
      SetupStep(g);
      break;
    case Screen::ssStory:
      StoryStep(g);
      break;
    case Screen::ssPlay:
      PlayFrame(g);
      break;
    case Screen::ssLevelResult:
      LevelResultStep(g);
      break;
    case Screen::ssOptions:
      OptionsStep(g);
      break;
    case Screen::ssRoundResult:
      RoundResultStep(g);
      break;
    case Screen::ssMatchResult:
      MatchResultStep(g);
      break;
    case Screen::ssNetwork:
      NetworkStep(g);
      break;
    default:
      break;  // no screen: sprites, frame rate and pointer only
  }
}

}  // namespace

void FrameTick(Game& g, uint64_t nowMs) {
  ReportUnplayableMusic(g);
  g.FramesPerSecond = g.FrameTimer.Tick(nowMs);
  g.Canvas.ClearLog();
  g.KeysPressed.FrameStarts();

  const bool splash = g.ScreenState == Screen::ssSplash;
  if (g.DrawPictures) g.BackBuffer.Fill(ToRgb565(splash ? kWhite : kBlack));
  g.Canvas.FontColor = kWhite;
  // The person / computer buttons show on the setup screen only; elsewhere they stay where
  // it left them, unseen. Set drawn or not: it is play state.
  for (Sprite* b : g.ComputerButtons) b->Visible = g.ScreenState == Screen::ssSetup;
  // Sprites show where the previous frame's step left them; this step's moves appear
  // from the next frame on.
  if (!splash && g.DrawPictures) g.Sprites.Draw(g.BackBuffer);

  // The computer players take their decisions before the step, as a person's keys are down
  // before it; without them this does nothing.
  DriveComputerPlayers(g);
  DemoGoesOn(g);
  ComfortsBeforeStep(g);
  RunScreenStep(g);
  ComfortsAfterStep(g);

  // The comforts hide the frame rate, which stood over the top-left hero.
  if (!ComfortsOn(g)) g.Canvas.TextOut(0, 0, "FPS:" + std::to_string(g.FramesPerSecond));

  // The pointer goes over everything, texts included; a random pattern each frame makes
  // a many-pattern pointer flicker.
  const int patterns = g.ImageList.HasItem(0) ? g.ImageList.Item(0).PatternCount() : 0;
  const int pattern = g.Random.Random(patterns);  // drawn or not, the draw is taken
  if (!g.DrawPictures) return;
  const double px = g.PointerSprite ? g.PointerSprite->X : 0.0;
  const double py = g.PointerSprite ? g.PointerSprite->Y : 0.0;
  g.ImageList.Draw(g.BackBuffer, Round(px), Round(py), 0, pattern);
}

void SplashStep(Game& g) {
  const std::string kPresents = TrText("Представляет...");
  if (g.DrawPictures) g.ImageList.Draw(g.BackBuffer, 255, 165, 6, 0);
  g.Canvas.FontColor = kBlack;
  g.Canvas.TextOut(290, 420, kPresents);
  g.Canvas.FontColor = kWhite;
  SplashHint(g);
}

}  // namespace vt
