// The battle's two result screens, in the manner of the level result: the round's and the
// match's.
#include <string>

#include "arena/battle.h"
#include "engine/cp1251.h"
#include "engine/rounding.h"
#include "scenery/scenery.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "state/parking.h"

namespace vt {
namespace {

const std::string& Clicking() {
  static const std::string kClick = Utf8ToCp1251("Кликните для продолжения");
  return kClick;
}

// What every result frame does besides its texts: bombs and flames away, the arena down.
void ResultScenery(Game& g) {
  FrameCounterStep(g);
  DecorFall(g);
  ParkFigures(g.BombSlot);
  ParkFigures(g.FlameSlot);
  Sprite& arena = *g.ArenaSprite;
  if (arena.Y < kParkedY) arena.Y = arena.Y + (kParkedY - arena.Y) / 15;
  DecorAnimateFixed(g);
}

// "Игрок 2", numbered as on the setup screen.
std::string PlayerName(int p) {
  return PlayerWord() + std::to_string(p + 1);
}

std::string Wins(const Game& g, int p) {
  static const std::string kWins = Utf8ToCp1251(" - побед: ");
  static const std::string kOf = Utf8ToCp1251(" из ");
  return PlayerName(p) + kWins + std::to_string(g.Battle.RoundWins[static_cast<size_t>(p)]) + kOf +
         std::to_string(g.Battle.RoundsToWin);
}

// ": победил Игрок 2!", or in a team battle ": победили синие!".
std::string Winner(const Game& g, int winner) {
  static const std::string kWonBy = Utf8ToCp1251(": победил ");
  static const std::string kTeamWon = Utf8ToCp1251(": победили ");
  if (g.Battle.Teams == kTeamsNone) return kWonBy + PlayerName(winner) + "!";
  return kTeamWon + TeamName(TeamOf(g, winner)) + "!";
}

void TextCentred(Game& g, int y, const std::string& text) {
  g.Canvas.TextOut(320 - Round(TextLength(text) * 3.9), y, text);
}

}  // namespace

void RoundResultStep(Game& g) {
  static const std::string kRound = Utf8ToCp1251("Раунд ");
  static const std::string kDraw = Utf8ToCp1251(": ничья! Все полегли разом.");
  static const std::string kStood = Utf8ToCp1251(". Устоял(");
  static const std::string kHealthPoints = Utf8ToCp1251(" очков здоровья)");
  static const std::string kFell = Utf8ToCp1251(". Пал в бою.");

  ResultScenery(g);
  const BattleState& b = g.Battle;
  const std::string title =
      kRound + std::to_string(b.Round) + (b.RoundWinner >= 0 ? Winner(g, b.RoundWinner) : kDraw);
  g.Canvas.TextOut(270, 0, title);
  for (int p = 0; p < kPlayerSlots; ++p) {
    const PlayerSlotRecord& slot = g.PlayerSlot[static_cast<size_t>(p)];
    if (slot.Present == 0) continue;
    std::string line = Wins(g, p);
    line += slot.Health > 0 ? kStood + std::to_string(slot.Health) + kHealthPoints : kFell;
    g.Canvas.TextOut(100, 150 + 25 * p, line);
  }
  g.Canvas.TextOut(270, 300, Clicking());
}

void MatchResultStep(Game& g) {
  static const std::string kOver = Utf8ToCp1251("Матч окончен!");
  static const std::string kWinner = Utf8ToCp1251("Победитель матча - ");
  static const std::string kWinners = Utf8ToCp1251("Матч выиграли ");

  ResultScenery(g);
  ParkFigures(g.PlayerSlot);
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
    TextCentred(g, 210, w.Character.Name);
  }
  for (int p = 0; p < kPlayerSlots; ++p) {
    if (g.PlayerSlot[static_cast<size_t>(p)].Present != 0) {
      g.Canvas.TextOut(220, 260 + 25 * p, Wins(g, p));
    }
  }
  g.Canvas.TextOut(270, 400, Clicking());
}

}  // namespace vt
