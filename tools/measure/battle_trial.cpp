/*
 * Plays a battle match by stepping the headless game one frame at a time and comparing each frame
 * with a copy of every slot's health and position taken just before it. Those differences give the
 * falls, their causes and the first hit; the game's own counters give round lengths and winners.
 * The match ends with a match winner, at the round limit, or with an error when a round runs far
 * too long.
 */
#include "measure/battle_trial.h"

#include <cstdlib>

#include "arena/battle.h"
#include "engine/hit_test.h"
#include "flow/battle_flow.h"
#include "headless/runner.h"
#include "measure/level_trial.h"
#include "state/arena_grid.h"
#include "state/parking.h"

namespace vt::measure {
namespace {

// Who caused the falls of this frame: the owners of the flames under each figure that fell
// (as it stood before the frame), or a wall where none burned.
void CountFalls(const Game& g, const std::array<int32_t, 4>& health, const std::array<double, 4>& x,
                const std::array<double, 4>& y, BattleRound& r, bool& byWall) {
  // The health and positions are from before the frame, but the flames are read after it, so a
  // bomb that burst during the frame is seen. A slot counts as fallen only if its health went from
  // above zero to zero or less.
  for (int p = 0; p < kPlayerSlots; ++p) {
    const size_t s = static_cast<size_t>(p);
    if (health[s] <= 0 || g.PlayerSlot[s].Health > 0) continue;
    // Its own flame counts first (its own bomb, however set off); then an opponent's: a fall
    // in a team-mate's flame is the mate's doing only where no opponent's burned as well.
    bool own = false, opponent = false, mate = false;
    // The scan does not stop at the first flame that covers the figure, since a later one may have
    // an owner who takes precedence.
    for (const FlameSlotRecord& f : g.FlameSlot) {
      if (f.Life <= 0 || f.Sprite->Y >= kParkedY) continue;
      if (!CentreInSquare(x[s], y[s], f.Sprite->X, f.Sprite->Y)) continue;
      const int owner = f.Owner % kPlayerSlots;
      own = own || owner == p;
      opponent = opponent || (owner != p && !SameTeam(g, owner, p));
      mate = mate || (owner != p && SameTeam(g, owner, p));
    }
    if (own) {
      r.ownFlame++;
    } else if (opponent) {
      r.opponentFlame++;
    } else if (mate) {
      r.mateFlame++;
    } else {
      r.wall++;
      // One wall fall is enough: if two figures fall in the same frame, one to a flame and one to
      // a wall, byWall is still true.
      byWall = true;
    }
  }
}

// Whether two standing opponents are within kMeetCells cells of each other.
bool OpponentsMet(const Game& g) {
  for (int p = 0; p < kPlayerSlots; ++p) {
    for (int q = p + 1; q < kPlayerSlots; ++q) {
      const PlayerSlotRecord& a = g.PlayerSlot[static_cast<size_t>(p)];
      const PlayerSlotRecord& b = g.PlayerSlot[static_cast<size_t>(q)];
      if (!a.Present || !b.Present || a.Health <= 0 || b.Health <= 0 || SameTeam(g, p, q)) continue;
      // Distance is counted in steps along columns and rows, not diagonally: cells (2,3) and (4,4)
      // are 2 + 1 = 3 apart and have met, while (2,3) and (4,5) are 4 apart and have not.
      const int cells = std::abs(TileOf(a.X) - TileOf(b.X)) + std::abs(TileOf(a.Y) - TileOf(b.Y));
      if (cells <= kMeetCells) return true;
    }
  }
  return false;
}

}  // namespace

BattleResult PlayBattle(const std::string& dataDir, const BattleSetup& setup) {
  BattleResult result;
  headless::Runner runner(setup.seed, dataDir);
  result.error = runner.RunScript("activate\nframes 1");
  if (!result.error.empty()) return result;
  runner.SetDrawing(false);
  Game& g = runner.game();

  std::array<uint8_t, 4> present{};
  for (size_t s = 0; s < present.size(); ++s) present[s] = setup.strength[s] != 0 ? 1 : 0;
  SeatPlayers(g, present, setup.strength, setup.hero);
  g.GameMode = Mode::gmBattle;
  g.Battle.Arena = static_cast<uint8_t>(setup.arena);
  g.Battle.RoundsToWin = static_cast<uint8_t>(setup.roundsToWin);
  g.Battle.Teams = static_cast<uint8_t>(setup.teams);
  StartMatch(g);

  while (static_cast<int>(result.rounds.size()) < setup.roundLimit) {
    BattleRound round;
    bool lastByWall = false;
    while (g.ScreenState == Screen::ssPlay) {
      std::array<int32_t, 4> health{};
      std::array<double, 4> x{}, y{};
      for (int p = 0; p < kPlayerSlots; ++p) {
        const PlayerSlotRecord& pl = g.PlayerSlot[static_cast<size_t>(p)];
        // An empty slot is noted with zero health, so it can neither fall nor take the first hit.
        health[static_cast<size_t>(p)] = pl.Present ? pl.Health : 0;
        x[static_cast<size_t>(p)] = pl.Sprite->X;
        y[static_cast<size_t>(p)] = pl.Sprite->Y;
      }
      result.error = runner.RunScript("frames 1");
      if (round.met < 0 && OpponentsMet(g)) round.met = g.Battle.RoundFrames;
      for (int p = 0; p < kPlayerSlots && round.firstHit < 0; ++p) {
        const PlayerSlotRecord& pl = g.PlayerSlot[static_cast<size_t>(p)];
        if (pl.Present && pl.Health < health[static_cast<size_t>(p)])
          round.firstHit = g.Battle.RoundFrames;
      }
      bool byWall = false;
      const int before = round.ownFlame + round.mateFlame + round.opponentFlame + round.wall;
      CountFalls(g, health, x, y, round, byWall);
      // Frames without a fall leave lastByWall alone, so at the round's end it still describes the
      // latest frame in which somebody fell.
      if (round.ownFlame + round.mateFlame + round.opponentFlame + round.wall > before)
        lastByWall = byWall;
      // The screen is tested again because a round that ended in this very frame is a valid one.
      // The unfinished round is not added to the results.
      if (g.ScreenState == Screen::ssPlay && g.Battle.RoundFrames > kCloseAfterFrames + 4000) {
        result.error = "a round that does not end";
        return result;
      }
    }
    round.frames = g.Battle.RoundFrames;
    round.winner = g.Battle.RoundWinner;
    round.winnerTeam = round.winner >= 0 ? TeamOf(g, round.winner) : -1;
    round.beforeWalls = round.frames < kCloseAfterFrames;
    round.lastByWall = lastByWall;
    result.playFrames += round.frames;
    result.rounds.push_back(round);
    if (g.Battle.MatchWinner >= 0) {
      result.matchWinner = g.Battle.MatchWinner;
      result.matchTeam = TeamOf(g, result.matchWinner);
      break;
    }
    // Frames are run only while the screen is ssPlay, so the result screen has to be left before
    // the next round can be followed.
    RoundResultClick(g);
  }
  return result;
}

}  // namespace vt::measure
