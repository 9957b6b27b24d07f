#include "arena/battle.h"

#include <algorithm>
#include <string>

#include "arena/bombs.h"
#include "arena/bricks.h"
#include "arena/map.h"
#include "arena/play.h"
#include "arena/players.h"
#include "engine/cp1251.h"
#include "engine/key_codes.h"
#include "engine/rounding.h"
#include "engine/text_catalogue.h"
#include "scenery/scenery.h"
#include "state/arena_grid.h"
#include "state/parking.h"

namespace vt {
namespace {

// A blown brick leaves a pick-up 40 times in 100. Bombs and reach are most of them: they
// make every player more dangerous, so rounds get shorter as they go on. Speed is rarer and
// capped, health and shield rarest: they make a player harder to kill, and a match of rounds
// that drag on is no fun.
constexpr int kPickUpChance = 40;
struct PickUpWeight {
  PickUp kind;
  int weight;  // of 100
};
constexpr PickUpWeight kPickUpWeights[] = {
    {PickUp::puBomb, 35},  {PickUp::puReach, 35}, {PickUp::puSpeed, 15},
    {PickUp::puHealth, 8}, {PickUp::puShield, 7},
};

PickUp& PickUpAt(Game& g, int column, int row) {
  return g.Battle.PickUps[static_cast<size_t>(column * kPlayfieldRows + row)];
}

bool OnPlayfield(int column, int row) {
  return column >= 0 && column < kPlayfieldColumns && row >= 0 && row < kPlayfieldRows;
}

// The cell of a figure's centre, from its arena position.
void CentreCell(const PlayerSlotRecord& pl, int& column, int& row) {
  column = (pl.X + 15) / TileSize;
  row = (pl.Y + 15) / TileSize;
}

// Bombs of player p ticking on the field.
int BombsTicking(const Game& g, int p) {
  int n = 0;
  for (const BombSlotRecord& b : g.BombSlot) n += b.Active != 0 && b.Owner == p;
  return n;
}

// The next cell the closing arena lands a wall on, from ClosingStep: walls standing already
// are passed over. False once every cell is a wall.
bool NextClosingCell(const Game& g, int& step, int& column, int& row) {
  for (; step < kBattleCells; ++step) {
    ClosingCell(step, column, row);
    if (ArenaCell(g, column, row) != Tile::tcWall) return true;
  }
  return false;
}

void LandWall(Game& g, int column, int row) {
  ArenaCell(g, column, row) = Tile::tcWall;
  PickUpAt(g, column, row) = PickUp::puNone;
  for (PlayerSlotRecord& pl : g.PlayerSlot) {
    int c = 0, r = 0;
    CentreCell(pl, c, r);
    if (pl.Present == 0 || pl.Health <= 0 || c != column || r != row) continue;
    // A wall is no flame: no shield helps under it.
    pl.Health = 0;
    pl.ShieldTimer = 0;
  }
  for (BombSlotRecord& b : g.BombSlot) {
    if (b.Active == 0 || TileOf(b.Sprite->X - ArenaLeft) != column || TileOf(b.Sprite->Y) != row)
      continue;
    // Crushed, not burst: the owner gets it back and nothing burns.
    b.Active = 0;
    Park(b.Sprite);
    g.PlayerSlot.at(b.Owner % kPlayerSlots).BombsLeft++;
  }
  for (FlameSlotRecord& f : g.FlameSlot) {
    if (f.Life > 0 && TileOf(f.Sprite->X - ArenaLeft) == column && TileOf(f.Sprite->Y) == row) {
      f.Life = 0;
      Park(f.Sprite);
    }
  }
  RefreshArenaChips(g);
  g.audio.PlayEffect(kWallEffect);
}

// The round goes to `winner` (-1 a draw) and, in a team battle, to every present player of
// its team as well: team-mates share their rounds.
void EndRound(Game& g, int winner) {
  BattleState& b = g.Battle;
  b.RoundWinner = static_cast<int8_t>(winner);
  if (winner >= 0) {
    for (int p = 0; p < kPlayerSlots; ++p) {
      if (p != winner &&
          (b.Teams == kTeamsNone || g.PlayerSlot[static_cast<size_t>(p)].Present == 0 ||
           !SameTeam(g, p, winner)))
        continue;
      ++b.RoundWins[static_cast<size_t>(p)];
    }
    if (b.RoundWins[static_cast<size_t>(winner)] >= b.RoundsToWin)
      b.MatchWinner = static_cast<int8_t>(winner);
    g.audio.PlayEffect(kWinEffect);
  }
  g.ScreenState = Screen::ssRoundResult;
}

std::string Clock(int frames) {
  const int seconds = (frames * 30 + 999) / 1000;
  const int s = seconds % 60;
  return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

void DrawPickUps(Game& g) {
  if (!g.DrawPictures) return;
  bool any = false;
  for (int c = 0; c < kPlayfieldColumns; ++c) {
    for (int r = 0; r < kPlayfieldRows; ++r) {
      const PickUp k = PickUpAt(g, c, r);
      if (k == PickUp::puNone) continue;
      any = true;
      const int item = CodeNumber(k) - 1;
      const int x = ArenaLeft + TileSize * c, y = Round(g.ArenaTop()) + TileSize * r;
      if (g.BattleList.HasItem(item)) {
        const int patterns = g.BattleList.Item(item).PatternCount();
        g.BattleList.Draw(g.BackBuffer, x, y, item,
                          patterns > 0 ? g.FrameCounter / 4 % patterns : 0);
      } else {
        // Without its pictures the pick-up is still told by its letter.
        // TRANSLATORS: the first letters of bomb, reach, speed, health and shield.
        static const char* const kLetters[] = {N_("Б"), N_("О"), N_("С"), N_("Ж"), N_("Щ")};
        g.Canvas.TextOut(x + 10, y + 8, TrText(kLetters[item]));
      }
    }
  }
  if (!any) return;
  // The figures go over the pick-ups they stand on.
  for (const PlayerSlotRecord& pl : g.PlayerSlot) {
    if (pl.Present != 0 && pl.Health > 0) pl.Sprite->Draw(g.BackBuffer);
  }
}

// The wall about to land, dropping onto its cell.
void DrawFallingWall(Game& g) {
  const BattleState& b = g.Battle;
  if (!g.DrawPictures || b.RoundFrames < kCloseAfterFrames) return;
  int step = b.ClosingStep, c = 0, r = 0;
  if (!NextClosingCell(g, step, c, r)) return;
  const int toLand = kWallEvery - (b.RoundFrames - kCloseAfterFrames) % kWallEvery;
  const Sprite& arena = *g.ArenaSprite;
  if (!arena.List) return;
  arena.List->Draw(g.BackBuffer, ArenaLeft + TileSize * c,
                   Round(arena.Y) + TileSize * r - 8 * toLand, arena.Item, 2);
}

void DrawBattleLine(Game& g) {
  const std::string kRound = TrText("Раунд ");
  const std::string kToWin = TrText(", побед до матча: ");
  const std::string kWallsIn = TrText("Стены рухнут через ");
  const std::string kClosing = TrText("Стены рушатся!");
  const BattleState& b = g.Battle;
  g.Canvas.TextOut(20, 458,
                   kRound + std::to_string(b.Round) + kToWin + std::to_string(b.RoundsToWin));
  if (b.RoundFrames < kCloseAfterFrames) {
    g.Canvas.TextOut(450, 458, kWallsIn + Clock(kCloseAfterFrames - b.RoundFrames));
  } else {
    g.Canvas.FontColor = 0x004080FF;
    g.Canvas.TextOut(500, 458, kClosing);
    g.Canvas.FontColor = kWhite;
  }
}

}  // namespace

bool InBattle(const Game& g) {
  return g.GameMode == Mode::gmBattle;
}

int BattleDamageFactor(const Game& g) {
  return InBattle(g) ? 2 : 1;
}

int BattleReach(const Game& g, int owner) {
  return kBattleReach + g.Battle.ExtraReach.at(static_cast<size_t>(owner % kPlayerSlots));
}

int BattleExtraSpeed(const Game& g, int p) {
  return InBattle(g) ? g.Battle.ExtraSpeed.at(static_cast<size_t>(p)) : 0;
}

void BattleBrickBlown(Game& g, int column, int row) {
  if (!InBattle(g) || !OnPlayfield(column, row)) return;
  if (g.Random.Random(100) >= kPickUpChance) return;
  int roll = g.Random.Random(100);
  for (const PickUpWeight& w : kPickUpWeights) {
    if (roll < w.weight) {
      PickUpAt(g, column, row) = w.kind;
      return;
    }
    roll -= w.weight;
  }
}

void BattleFlameOnCell(Game& g, int column, int row) {
  if (InBattle(g) && OnPlayfield(column, row)) PickUpAt(g, column, row) = PickUp::puNone;
}

bool FlameReachesBomb(const Game& g, const BombSlotRecord& b) {
  if (!InBattle(g) || b.Active == 0 || b.Sprite->Y >= kParkedY) return false;
  for (const FlameSlotRecord& f : g.FlameSlot) {
    if (f.Life > 0 && f.Sprite->X == b.Sprite->X && f.Sprite->Y == b.Sprite->Y) return true;
  }
  return false;
}

void TakePickUp(Game& g, int p) {
  PlayerSlotRecord& pl = g.PlayerSlot.at(static_cast<size_t>(p));
  if (!InBattle(g) || pl.Present == 0 || pl.Health <= 0) return;
  int c = 0, r = 0;
  CentreCell(pl, c, r);
  if (!OnPlayfield(c, r)) return;
  PickUp& here = PickUpAt(g, c, r);
  BattleState& b = g.Battle;
  const size_t slot = static_cast<size_t>(p);
  switch (here) {
    case PickUp::puBomb:
      if (pl.BombsLeft + BombsTicking(g, p) < kMaxBattleBombs) pl.BombsLeft++;
      break;
    case PickUp::puReach:
      if (b.ExtraReach[slot] < kMaxExtraReach) b.ExtraReach[slot]++;
      break;
    case PickUp::puSpeed:
      if (b.ExtraSpeed[slot] < kMaxExtraSpeed) b.ExtraSpeed[slot]++;
      break;
    case PickUp::puHealth:  // as the prize of the other modes
      pl.Health = Wrap32(pl.Health + int64_t{Round(pl.Character.Health / 2.0)});
      break;
    case PickUp::puShield:
      pl.ShieldTimer += 100;
      break;
    default:
      return;
  }
  here = PickUp::puNone;
}

void ClosingCell(int n, int& column, int& row) {
  // Ring k runs along row k to the right, down column 19 - k, back along row 14 - k and up
  // column k; the innermost ring of the 20 x 15 field is a single row.
  int k = 0;
  for (;;) {
    const int left = k, right = kPlayfieldColumns - 1 - k;
    const int top = k, bottom = kPlayfieldRows - 1 - k;
    const int w = right - left + 1, h = bottom - top + 1;
    const int ring = h == 1 ? w : 2 * w + 2 * (h - 2);
    if (n < ring) {
      if (n < w) {
        column = left + n;
        row = top;
      } else if (n < w + h - 1) {
        column = right;
        row = top + (n - w + 1);
      } else if (n < 2 * w + h - 2) {
        column = right - (n - (w + h - 1) + 1);
        row = bottom;
      } else {
        column = left;
        row = bottom - (n - (2 * w + h - 2) + 1);
      }
      return;
    }
    n -= ring;
    ++k;
  }
}

void CloseArena(Game& g) {
  BattleState& b = g.Battle;
  b.RoundFrames++;
  if (b.RoundFrames < kCloseAfterFrames || (b.RoundFrames - kCloseAfterFrames) % kWallEvery != 0)
    return;
  int c = 0, r = 0;
  if (!NextClosingCell(g, b.ClosingStep, c, r)) return;
  LandWall(g, c, r);
  ++b.ClosingStep;
}

int StandingPlayers(const Game& g, int& last) {
  int n = 0;
  last = -1;
  for (int p = 0; p < kPlayerSlots; ++p) {
    const PlayerSlotRecord& pl = g.PlayerSlot[static_cast<size_t>(p)];
    if (pl.Present != 0 && pl.Health > 0) {
      ++n;
      last = p;
    }
  }
  return n;
}

int TeamOf(const Game& g, int p) {
  if (g.Battle.Teams == kTeamsNone) return p;
  int present = 0, before = 0;
  for (int q = 0; q < kPlayerSlots; ++q) {
    if (g.PlayerSlot[static_cast<size_t>(q)].Present == 0) continue;
    ++present;
    before += q < p ? 1 : 0;
  }
  const int first = g.Battle.Teams == kTeamsTwoOnTwo ? present / 2 : 1;
  return before < std::max(first, 1) ? 0 : 1;
}

bool SameTeam(const Game& g, int p, int q) {
  return TeamOf(g, p) == TeamOf(g, q);
}

int StandingTeams(const Game& g, int& last) {
  uint32_t standing = 0;
  for (int p = 0; p < kPlayerSlots; ++p) {
    const PlayerSlotRecord& pl = g.PlayerSlot[static_cast<size_t>(p)];
    if (pl.Present != 0 && pl.Health > 0) standing |= 1u << TeamOf(g, p);
  }
  last = -1;
  int n = 0;
  for (int t = 0; t < kPlayerSlots; ++t) n += (standing >> t) & 1u;
  for (int p = 0; p < kPlayerSlots && n == 1; ++p) {
    if (g.PlayerSlot[static_cast<size_t>(p)].Present != 0 && (standing >> TeamOf(g, p)) & 1u) {
      last = p;
      break;
    }
  }
  return n;
}

uint32_t TeamColor(int team) {
  return team == 0 ? 0x00FFA050 : 0x005050FF;  // blue, red
}

std::string TeamTitle(int team) {
  const std::string kTitles[2] = {TrText("Синие"), TrText("Красные")};
  return kTitles[team == 0 ? 0 : 1];
}

std::string TeamName(int team) {
  const std::string kNames[2] = {TrText("синие"), TrText("красные")};
  return kNames[team == 0 ? 0 : 1];
}

void ClearMatch(Game& g) {
  const BattleState kept = g.Battle;
  g.Battle = BattleState{};
  g.Battle.Arena = kept.Arena;
  g.Battle.RoundsToWin = kept.RoundsToWin;
  g.Battle.Teams = kept.Teams;
}

void BattlePlayFrame(Game& g) {
  g.PlayedSinceActivation = 1;
  FrameCounterStep(g);
  DecorFall(g);
  SetupButtonsLeave(g);
  // The setup screen's battle buttons leave with the mode button.
  for (Sprite* button : g.BattleButtons) button->Y = g.ModeButton->Y + 265;
  Sprite& arena = *g.ArenaSprite;
  if (arena.Y > 0) arena.Y = arena.Y - (arena.Y + 1) / 10;
  StoryLinesLeave(g);

  // No enemies, no prize and no gate: players, their bombs and flames, the bricks.
  for (int p = 0; p < kPlayerSlots; ++p) {
    UpdatePlayer(g, p);
    TakePickUp(g, p);
  }
  PlayerFlicker(g);
  UpdateBombs(g);
  UpdateFlames(g);
  UpdateCrumbles(g);
  CloseArena(g);

  // The last one standing wins; when the last ones fall in the same frame nobody does.
  int last = -1;
  if (g.Battle.Teams == kTeamsNone) {
    if (StandingPlayers(g, last) <= 1) EndRound(g, last);
  } else if (StandingTeams(g, last) <= 1) {
    // The last team standing wins, named by its first player.
    EndRound(g, last);
  }

  if (g.Keyboard.IsDown(vk::Escape)) {
    // The match is given up: straight back to the menu, which parks every figure.
    ClearMatch(g);
    ParkFigures(g.BombSlot);
    ParkFigures(g.FlameSlot);
    for (PlayerSlotRecord& pl : g.PlayerSlot) pl.Sprite->Alpha = 255;
    g.ScreenState = Screen::ssMainMenu;
  }

  DrawPickUps(g);
  DrawFallingWall(g);
  // A fallen hero leaves the arena at once: no label, no figure (below).
  for (int p = 0; p < kPlayerSlots; ++p) {
    const PlayerSlotRecord& pl = g.PlayerSlot[static_cast<size_t>(p)];
    if (pl.Present == 0 || pl.Health <= 0) continue;
    // In a team battle the health is written in the team's colour.
    if (g.Battle.Teams == kTeamsNone) {
      g.Canvas.TextOut(Round(pl.Sprite->X), Round(pl.Sprite->Y), std::to_string(pl.Health));
      continue;
    }
    g.Canvas.FontColor = TeamColor(TeamOf(g, p));
    g.Canvas.TextOut(Round(pl.Sprite->X), Round(pl.Sprite->Y), std::to_string(pl.Health));
    g.Canvas.FontColor = kWhite;
  }
  DrawBattleLine(g);

  for (PlayerSlotRecord& pl : g.PlayerSlot) {
    if (pl.Present != 0) pl.Sprite->X = pl.X + ArenaLeft;
  }
  for (PlayerSlotRecord& pl : g.PlayerSlot) {
    if (pl.Present != 0) pl.Sprite->Y = pl.Y + g.ArenaTop();
    if (pl.Present != 0 && pl.Health <= 0) pl.Sprite->Alpha = 0;  // fallen: gone from the arena
  }
  for (PlayerSlotRecord& pl : g.PlayerSlot) {
    if (pl.Present == 0) pl.Y = kParkedY;
  }
}

}  // namespace vt
