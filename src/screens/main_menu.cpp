#include <cstddef>

#include "data/keys.h"
#include "engine/game_error.h"
#include "engine/rounding.h"
#include "scenery/scenery.h"
#include "screens/comforts.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "state/parking.h"

namespace vt {
namespace {

void ButtonsGlideIn(Game& g) {
  for (int i = 1; i <= kOptionsItem; i++) {
    Sprite* b = MenuButton(g, i);
    // Round halves to even leaves the buttons at 40, never quite at 50.
    if (b->X < 60) {
      b->X = b->X + Round((50 - b->X) / 20);
    } else if (b->X > 50) {
      b->X = 50;
    }
  }
  if (g.LogoSprite->X > 340)
    g.LogoSprite->X = g.LogoSprite->X - Round((g.LogoSprite->X - 340) / 20);
}

void DecorAnimateMenu(Game& g) {
  const int patterns = g.ImageList.HasItem(5) ? g.ImageList.Item(5).PatternCount() : 0;
  for (int i = 0; i < kDecorCount; i++) {
    uint8_t& phase = g.DecorPhase[static_cast<size_t>(i)];
    // Runs 0 .. pattern count inclusive, one step past the last pattern's phase.
    phase = patterns > phase ? static_cast<uint8_t>(phase + 1) : 0;
    g.FallingDecor[static_cast<size_t>(i)]->AnimPos = Round(phase / 2.0);
  }
}

void ChooseItem(Game& g) {
  switch (g.HoveredItem) {
    case 1:
      g.ScreenState = Screen::ssSetup;
      break;
    case 2:
      // Key settings are locked for the rest of the run once a game has been played, unless
      // the comforts are on.
      if (g.PlayedSinceActivation == 0 || ComfortsOn(g)) g.ScreenState = Screen::ssSettings;
      break;
    case 3: {
      g.ScreenState = Screen::ssEditor;
      const int r = g.Random.Random(g.WorldList.Count());
      g.ArenaSprite->SetPicture(&g.WorldList, r);
      g.TilePreview->SetPicture(&g.WorldList, r);
      break;
    }
    case 4:
      g.ScreenState = Screen::ssAbout;
      break;
    case 5:
      // A failed save throws before the window closes, so the player can try again.
      ThrowIfFailed(SaveKeyBindings(g));
      g.host.CloseMainWindow();
      break;
    case kOptionsItem:
      g.ScreenState = Screen::ssOptions;
      break;
    default:
      break;
  }
}

void ParkOtherScreens(Game& g) {
  Park(g.ArenaSprite);
  ParkFigures(g.EnemySlot);
  g.TilePreview->X = -30;
  ParkFigures(g.FlameSlot);
  ParkFigures(g.BombSlot);
  ParkFigures(g.CrumbleSlot);
  Park(g.GateSprite);
  Park(g.PrizeSprite);
  if (g.PlayedSinceActivation == 0 || ComfortsOn(g)) {
    for (Sprite* k : g.KeyButtons) Park(k);
  }
  for (Sprite* b : g.OptionButtons) Park(b);
  for (Sprite* b : g.BattleButtons) Park(b);
}

}  // namespace

void MainMenuStep(Game& g) {
  FrameCounterStep(g);
  ButtonsGlideIn(g);
  ParkFigures(g.PlayerSlot);
  DecorFall(g);
  DecorAnimateMenu(g);
  if (g.ModeButton->Y < 480) {
    g.ModeButton->Y = 480;
    for (PlayerSlotRecord& slot : g.PlayerSlot) slot.PanelSprite->Y = 550;
  }

  g.Canvas.BrushClear = true;
  g.Canvas.FontSize = 10;
  g.Canvas.FontColor = kWhite;

  // Hover borders are strict: a pointer on the edge selects nothing.
  g.HoveredItem = 0;
  const double px = g.PointerSprite->X;
  const double py = g.PointerSprite->Y;
  for (int i = 1; i <= kOptionsItem; i++) {
    Sprite* b = MenuButton(g, i);
    if (b->X + 45 < px && px < b->X + 145 && b->Y + 10 < py && py < b->Y + 30) {
      g.HoveredItem = i;
    }
  }
  for (int i = 1; i <= kOptionsItem; i++) {
    if (i != g.HoveredItem) MenuButton(g, i)->SetPicture(&g.ImageList, 1);
  }

  if (g.MouseHeld) ChooseItem(g);

  if (g.HoveredItem > 0) MenuButton(g, g.HoveredItem)->SetPicture(&g.ImageList, 4);
  DrawMenuTexts(g);
  ParkOtherScreens(g);
  for (int k = 0; k < kScrollLines; k++) g.ScrollLineY[static_cast<size_t>(k)] = 640 + 50 * k;
}

}  // namespace vt
