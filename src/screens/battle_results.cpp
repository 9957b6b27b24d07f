// The battle's two result screens, in the manner of the level result: the round's and the
// match's.
#include <string>

#include "arena/battle.h"
#include "engine/blend.h"
#include "engine/cp1251.h"
#include "engine/rounding.h"
#include "engine/text_catalogue.h"
#include "scenery/scenery.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "state/parking.h"
#include "state/shown_texts.h"

namespace vt {
namespace {

std::string Clicking() {
  const std::string kClick = TrText("Кликните для продолжения");
  return kClick;
}

// What every result frame does besides its texts: the arena's figures away (heroes, bombs,
// flames, brick pieces), so that nothing of play stands over the lines.
void ResultScenery(Game& g) {
  FrameCounterStep(g);
  DecorFall(g);
  ParkFigures(g.PlayerSlot);
  ParkFigures(g.BombSlot);
  ParkFigures(g.FlameSlot);
  ParkFigures(g.CrumbleSlot);
  DecorAnimateFixed(g);
}

// The picture so far (the arena as the round ended) at a third of its light, under the texts.
void DimPicture(Game& g) {
  if (!g.DrawPictures) return;
  for (int y = 0; y < g.BackBuffer.Height(); ++y) {
    Pixel16* row = g.BackBuffer.Row(y);
    for (int x = 0; x < g.BackBuffer.Width(); ++x) row[x] = Blend565(0, row[x], 170);
  }
}

// Each present player's figure, small, left of its line at y, standing still facing down.
void FigureBeside(Game& g, int p, int x, int y) {
  const PlayerSlotRecord& slot = g.PlayerSlot[static_cast<size_t>(p)];
  if (!g.DrawPictures || !g.PlayerImageList.HasItem(slot.Character.ImageIndex)) return;
  g.PlayerImageList.StretchDraw(g.BackBuffer, x, y - 5, 22, 22, slot.Character.ImageIndex, 0, 255);
}

// "Игрок 2", numbered as on the setup screen.
std::string PlayerName(int p) {
  return PlayerWord() + std::to_string(p + 1);
}

std::string Wins(const Game& g, int p) {
  const std::string kWins = TrText(" - побед: ");
  const std::string kOf = TrText(" из ");
  return PlayerName(p) + kWins + std::to_string(g.Battle.RoundWins[static_cast<size_t>(p)]) + kOf +
         std::to_string(g.Battle.RoundsToWin);
}

// ": победил Игрок 2!", or in a team battle ": победили синие!".
std::string Winner(const Game& g, int winner) {
  const std::string kWonBy = TrText(": победил ");
  const std::string kTeamWon = TrText(": победили ");
  if (g.Battle.Teams == kTeamsNone) return kWonBy + PlayerName(winner) + "!";
  return kTeamWon + TeamName(TeamOf(g, winner)) + "!";
}

void TextCentred(Game& g, int y, const std::string& text) {
  g.Canvas.TextOut(320 - Round(TextLength(text) * 3.9), y, text);
}

}  // namespace

void RoundResultStep(Game& g) {
  const std::string kRound = TrText("Раунд ");
  const std::string kDraw = TrText(": ничья! Все полегли разом.");
  const std::string kStood = TrText(". Устоял(");
  const std::string kHealthPoints = TrText(" очков здоровья)");
  const std::string kFell = TrText(". Пал в бою.");

  ResultScenery(g);
  // The final arena stays where it was, dimmed, behind the lines.
  DimPicture(g);
  const BattleState& b = g.Battle;
  const std::string title =
      kRound + std::to_string(b.Round) + (b.RoundWinner >= 0 ? Winner(g, b.RoundWinner) : kDraw);
  g.Canvas.TextOut(270, 0, title);
  for (int p = 0; p < kPlayerSlots; ++p) {
    const PlayerSlotRecord& slot = g.PlayerSlot[static_cast<size_t>(p)];
    if (slot.Present == 0 && ((g.Network.goneSlots >> p) & 1))
      g.Canvas.TextOut(100, 150 + 25 * p, Wins(g, p) + LeftTheGame());
    if (slot.Present == 0) continue;
    std::string line = Wins(g, p);
    line += slot.Health > 0 ? kStood + std::to_string(slot.Health) + kHealthPoints : kFell;
    FigureBeside(g, p, 72, 150 + 25 * p);
    g.Canvas.TextOut(100, 150 + 25 * p, line);
  }
  g.Canvas.TextOut(270, 300, Clicking());
}

void MatchResultStep(Game& g) {
  const std::string kOver = TrText("Матч окончен!");
  const std::string kWinner = TrText("Победитель матча - ");
  const std::string kWinners = TrText("Матч выиграли ");

  ResultScenery(g);
  Sprite& arena = *g.ArenaSprite;
  if (arena.Y < kParkedY) arena.Y = arena.Y + (kParkedY - arena.Y) / 15;
  g.Canvas.TextOut(270, 0, kOver);
  const int winner = g.Battle.MatchWinner;
  if (winner >= 0 && winner < kPlayerSlots) {
    PlayerSlotRecord& w = g.PlayerSlot[static_cast<size_t>(winner)];
    TextCentred(g, 80,
                g.Battle.Teams == kTeamsNone ? kWinner + PlayerName(winner) + "!"
                                             : kWinners + TeamName(TeamOf(g, winner)) + "!");
    // The winner's figure, three times its size, walking toward the players.
    w.WalkCounter = w.WalkCounter >= 30 ? 0 : w.WalkCounter + 1;
    if (g.DrawPictures) {
      g.PlayerImageList.StretchDraw(g.BackBuffer, 275, 110, 90, 90, w.Character.ImageIndex,
                                    Round(w.WalkCounter / 10.0) + 15, 255);
    }
    TextCentred(g, 210, ShownHero(g, w).Name);
  }
  for (int p = 0; p < kPlayerSlots; ++p) {
    if (g.PlayerSlot[static_cast<size_t>(p)].Present != 0) {
      FigureBeside(g, p, 192, 260 + 25 * p);
      g.Canvas.TextOut(220, 260 + 25 * p, Wins(g, p));
    } else if ((g.Network.goneSlots >> p) & 1) {
      g.Canvas.TextOut(220, 260 + 25 * p, Wins(g, p) + LeftTheGame());
    }
  }
  g.Canvas.TextOut(270, 400, Clicking());
}

}  // namespace vt
