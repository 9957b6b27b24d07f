/*
 * Runs the screen where the players, their figures, the computer opponents and the mode are picked
 * before a game begins. SetupStep is one frame: it moves the sprites, lights those under the
 * pointer, reads the start button and only then writes the texts, since these are placed from the
 * sprites' new positions. SetupClick changes the slots, the computer levels and the mode, and the
 * next frame shows the result. The start button is the exception: it is read in the step from the
 * held mouse button, not in the click.
 */
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/cp1251.h"
#include "engine/hit_test.h"
#include "engine/key_codes.h"
#include "engine/rounding.h"
#include "engine/text_catalogue.h"
#include "flow/battle_flow.h"
#include "flow/lifecycle.h"
#include "scenery/scenery.h"
#include "screens/screens.h"
#include "screens/setup_battle.h"
#include "screens/texts.h"
#include "state/shown_texts.h"

namespace vt {
namespace {

std::string ModeName(Mode mode) {
  // The leading spaces centre the shorter names on the button.
  static const std::array<const char*, 4> kNames = {
      N_("Прохождение"),
      N_("  Случайные"),
      N_("    Аркадка!"),
      N_("      Битва"),
  };
  // The table is indexed by the mode's code number, so its order must follow Mode's; at() throws
  // for a code above 3. Translation happens on each call, not when the static table is built.
  return TrText(kNames.at(static_cast<size_t>(CodeNumber(mode))));
}

std::string ModeDescription(Mode mode) {
  static const std::array<const char*, 4> kDescriptions = {
      N_("Прохождение игры от начала до конца."),
      N_("Бесконечное веселье на бесконечных уровнях!"),
      N_("Невероятно веселый аркадный режим!"),
      N_("Бобр бобру волк: кто устоял последним, тот и победил!"),
  };
  return TrText(kDescriptions.at(static_cast<size_t>(CodeNumber(mode))));
}

bool PointerOnButton(const Game& g, const Sprite* s) {
  return PointInRect(g.PointerSprite->X, g.PointerSprite->Y, s->X, s->Y, s->Width, s->Height);
}

// A figure is hit by the size of its picture's pattern, not by its sprite box.
bool PointerOnFigure(const Game& g, const Sprite* s) {
  return PointInRect(g.PointerSprite->X, g.PointerSprite->Y, s->X, s->Y, s->PatternWidth(),
                     s->PatternHeight());
}

void ButtonsArrive(Game& g) {
  Sprite* mode = g.ModeButton;
  // Each frame covers a 25th of the distance to 10, so the glide slows: from 510 it moves 20, to
  // 490. It ends at the first position not above 30, between 29.2 and 30, which also satisfies the
  // limit of 31 that the network button waits for.
  if (mode->Y > 30) {
    mode->Y = mode->Y - (mode->Y - 10) / 25;
    g.StartButton->Y = mode->Y + 430;
  }
  // Runs after the glide has ended too: a slot switched on or off by a click gets its figure
  // placed or parked here on the next frame.
  for (PlayerSlotRecord& slot : g.PlayerSlot) {
    slot.PanelSprite->Y = mode->Y + 70;
    slot.Sprite->Y = slot.Present ? slot.PanelSprite->Y + 50 : kParkedY;
    slot.Sprite->X = slot.PanelSprite->X + 45;
    // The counter runs from 0 to 30 and starts over, so the pattern goes from 15 (counter 0) to 18
    // (counter 30).
    slot.WalkCounter = slot.WalkCounter >= 30 ? 0 : slot.WalkCounter + 1;
    slot.Sprite->AnimPos = Round(slot.WalkCounter / 10.0) + 15;  // walking-down patterns
  }
}

// Under a present slot's panel, its person / computer button; parked under an absent one.
void ComputerButtonsFollow(Game& g) {
  for (int p = 0; p < kPlayerSlots; p++) {
    const PlayerSlotRecord& slot = g.PlayerSlot[static_cast<size_t>(p)];
    Sprite& b = *g.ComputerButtons[static_cast<size_t>(p)];
    // Half the difference in width goes to each side, so the button and the panel share a centre.
    b.X = slot.PanelSprite->X - (kComputerButtonWidth - slot.PanelSprite->Width) / 2.0;
    b.Y = slot.Present ? slot.PanelSprite->Y + 24 : kParkedY;
  }
}

std::string ComputerChoiceName(uint8_t computer) {
  static const std::array<const char*, 4> kNames = {
      N_("Человек"),
      N_("Компьютер: лёгкий"),
      N_("Компьютер: средний"),
      N_("Компьютер: сильный"),
  };
  // A value outside the table reads as a person instead of making at() throw.
  return TrText(kNames.at(computer < kNames.size() ? computer : 0));
}

void Highlight(Game& g, Sprite* s) {
  s->SetPicture(&g.ImageList, PointerOnButton(g, s) ? 4 : 1);
}

// Three draws every frame, drawn or not, in the order blue, green, red.
uint32_t StartLabelColor(Game& g) {
  // Separate statements fix the order of the draws; as operands of one expression they could be
  // evaluated in another.
  const int b = g.Random.Random(100);
  const int gr = g.Random.Random(100);
  const int r = g.Random.Random(100);
  const double t = g.FrameCounter / 10.0;
  // Keeps the low byte, so a channel wraps instead of stopping at its ends: 270 becomes 14 and -20
  // becomes 236. The signed 64-bit step is needed because converting a negative double straight to
  // an unsigned type is undefined.
  const auto low8 = [](double v) {
    return static_cast<uint32_t>(static_cast<int64_t>(std::nearbyint(v)) & 0xFF);
  };
  const uint32_t red = low8(150 + std::nearbyint(r * std::sin(t)));
  const uint32_t green = low8(150 + std::nearbyint(gr * std::cos(t)));
  // The tangent grows steeply where the cosine nears zero, so blue can wrap many times: at frame
  // 16 a draw of 50 gives -1562, which becomes 230.
  const uint32_t blue = low8(150 + std::nearbyint(b * std::sin(t) / std::cos(t)));
  // Red is the lowest byte, then green, then blue.
  return red | green << 8 | blue << 16;
}

}  // namespace

void SetupStep(Game& g) {
  FrameCounterStep(g);
  DecorFall(g);
  DecorAnimateFixed(g);
  MenuButtonsLeave(g);
  LogoLeaves(g);
  ButtonsArrive(g);

  for (PlayerSlotRecord& slot : g.PlayerSlot) Highlight(g, slot.PanelSprite);
  Highlight(g, g.ModeButton);
  Highlight(g, g.StartButton);
  ComputerButtonsFollow(g);
  for (Sprite* b : g.ComputerButtons) Highlight(g, b);

  for (const PlayerSlotRecord& slot : g.PlayerSlot) {
    if (!PointerOnFigure(g, slot.Sprite)) continue;
    for (int k = 0; k < 3; k++) {
      const std::string& line = ShownHero(g, slot).Description[static_cast<size_t>(k)];
      if (line.empty()) continue;
      // Centred on x = 320 by an estimated 7.4 pixels a character: a line of 10 starts at 283. An
      // empty line is skipped but keeps its 20 pixels.
      g.Canvas.TextOut(320 - Round(TextLength(line) * 3.7), 200 + 20 * k, line);
    }
  }

  int present = 0;
  for (const PlayerSlotRecord& slot : g.PlayerSlot) {
    if (slot.Present) present++;
  }
  // A battle needs two players at the least; until then there is no start.
  const bool battle = g.GameMode == Mode::gmBattle;
  // Slots played by the computer count as present here too.
  const bool canStart = battle ? present >= kMinBattlePlayers : present > 0;

  if (canStart && g.MouseHeld && PointerOnButton(g, g.StartButton)) {
    if (battle) {
      StartMatch(g);
    } else if (g.GameMode == Mode::gmCampaign) {
      BeginCampaign(g);  // the opening story, even after a campaign won earlier
    } else if (g.GameMode == Mode::gmRandom) {
      NewGame(g);
    } else {
      // The first arcade arena is built as level 1 and played as level 25.
      if (NewGame(g)) g.LevelNumber = 25;
    }
  }

  const std::string kModeTitle = TrText("Режим игры:");
  const std::string kAbsent = TrText("Отсутствует");
  const std::string kStart = TrText("В БОЙ!");

  const Sprite* mode = g.ModeButton;
  g.Canvas.TextOut(Round(mode->X) + 5, Round(mode->Y) - 15, kModeTitle);
  const std::string& description = ModeDescription(g.GameMode);
  g.Canvas.TextOut(330 - Round(TextLength(description) * 3.9), Round(mode->Y + 23), description);
  g.Canvas.TextOut(Round(mode->X + 2), Round(mode->Y + 2), ModeName(g.GameMode));

  for (int p = 0; p < kPlayerSlots; p++) {
    const PlayerSlotRecord& slot = g.PlayerSlot[static_cast<size_t>(p)];
    g.Canvas.TextOut(Round(slot.PanelSprite->X + 3), Round(slot.PanelSprite->Y + 3),
                     slot.Present ? PlayerWord() + std::to_string(p + 1) : kAbsent);
  }
  for (const PlayerSlotRecord& slot : g.PlayerSlot) {
    if (!slot.Present) continue;
    const std::string& name = ShownHero(g, slot).Name;
    if (name.empty()) continue;
    g.Canvas.TextOut(Round(slot.Sprite->X + 15 - TextLength(name) * 3.7),
                     Round(slot.PanelSprite->Y + 80), name);
  }

  if (battle) SetupBattle(g, present);
  for (int p = 0; p < kPlayerSlots; p++) {
    if (!g.PlayerSlot[static_cast<size_t>(p)].Present) continue;
    const Sprite& b = *g.ComputerButtons[static_cast<size_t>(p)];
    const std::string& choice = ComputerChoiceName(g.Computers.Computer[static_cast<size_t>(p)]);
    g.Canvas.AddedTextOut(Round(b.X + kComputerButtonWidth / 2.0 - TextLength(choice) * 3.4),
                          Round(b.Y + 2), choice);
  }

  g.Canvas.Bold = true;
  g.Canvas.FontColor = StartLabelColor(g);
  if (canStart) g.Canvas.TextOut(300, Round(g.StartButton->Y), kStart);
  g.Canvas.Bold = false;
  // The canvas keeps its settings between calls, so bold and colour are put back before the
  // network button writes its label.
  g.Canvas.FontColor = kWhite;

  NetworkOnSetup(g);
  if (g.Keyboard.IsDown(vk::Escape)) g.ScreenState = Screen::ssMainMenu;
}

void SetupClick(Game& g) {
  // A press that opens the network screen ends here, so it changes no slot or mode as well.
  if (NetworkSetupClick(g)) return;
  for (PlayerSlotRecord& slot : g.PlayerSlot) {
    if (PointerOnButton(g, slot.PanelSprite)) slot.Present = slot.Present ? 0 : 1;
  }
  const int records = static_cast<int>(g.PlayerStack.size());
  for (PlayerSlotRecord& slot : g.PlayerSlot) {
    if (!PointerOnFigure(g, slot.Sprite)) continue;
    // Steps through the records and wraps: with 4 of them, 3 is followed by 0. PlayerStack must
    // hold at least one record, or the at() below throws.
    slot.CharacterIndex = slot.CharacterIndex < records - 1 ? slot.CharacterIndex + 1 : 0;
    slot.Character = g.PlayerStack.at(static_cast<size_t>(slot.CharacterIndex));
    slot.Sprite->SetPicture(&g.PlayerImageList, slot.Character.ImageIndex);
  }
  // Person, then the computer players from the weakest, then round again.
  for (int p = 0; p < kPlayerSlots; p++) {
    if (!g.PlayerSlot[static_cast<size_t>(p)].Present) continue;
    if (!PointerOnButton(g, g.ComputerButtons[static_cast<size_t>(p)])) continue;
    uint8_t& computer = g.Computers.Computer[static_cast<size_t>(p)];
    computer = computer >= kComputerStrong ? uint8_t{kPerson} : static_cast<uint8_t>(computer + 1);
  }
  // The battle's own buttons get the press only when it missed the mode button, so the click that
  // switches to battle cannot also press one of them.
  if (PointerOnButton(g, g.ModeButton)) {
    // The modes in their order, then round again.
    const int next = CodeNumber(g.GameMode) >= 3 ? 0 : CodeNumber(g.GameMode) + 1;
    g.GameMode = static_cast<Mode>(next);
    if (g.GameMode != Mode::gmBattle) ParkBattleButtons(g);
  } else if (g.GameMode == Mode::gmBattle) {
    SetupBattleClick(g);
  }
}

}  // namespace vt
