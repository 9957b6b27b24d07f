// Strong computer players in the battle, round after round over a table of seeds: a death by
// the player's own flame (its own bomb, however set off) is a fault of its plans, unless an
// opponent's flame burned there too, an opponent's ticking bomb had the cell in its cross, or
// an opponent answered its bomb with one laid near it (caught in a trap, its own bomb merely
// burst first). The harness
// counts every death by whose flame or wall it came, and with VT_BATTLE_TRACE set prints the
// frames before each own-flame death.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ai/arena_view.h"
#include "arena/battle.h"
#include "engine/hit_test.h"
#include "headless/runner.h"
#include "state/arena_grid.h"
#include "state/dimensions.h"
#include "support/data_copy.h"

namespace vt::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kRoundBound = kCloseAfterFrames + kBattleCells * kWallEvery;

// The setup of battle_match_test: `computers` strengths slot by slot, the battle, the start.
std::string BattleStart(int roundsToWin, const std::vector<int>& computers) {
  std::ostringstream s;
  s << "activate\nframes 3\nmouse 320 300\nbutton left down\nbutton left up\nframes 70\n"
       "mouse 135 100\nbutton left down\nframes 1\nbutton left up\nmouse 600 300\nframes 90\n";
  for (size_t p = 0; p < computers.size(); p++)
    s << "mouse " << 90 + 150 * p << " 110\nbutton left down\nbutton left up\n";
  s << "frames 2\n";
  for (size_t p = 0; p < computers.size(); p++) {
    for (int i = 0; i < computers[p]; i++)
      s << "mouse " << 90 + 150 * p << " 133\nbutton left down\nbutton left up\n";
  }
  for (int i = 0; i < 3; i++) s << "mouse 325 40\nbutton left down\nbutton left up\n";
  s << "frames 2\n";
  for (int i = roundsToWin; i < 3; i++) s << "mouse 390 300\nbutton right down\nbutton right up\n";
  s << "frames 3\nmouse 325 468\nbutton left down\nframes 1\nbutton left up\nmouse 600 300\n";
  return s.str();
}

struct Tally {
  int rounds = 0;
  int ownDeaths = 0;
  int otherDeaths = 0;
  int wallDeaths = 0;
  int draws = 0;
  int endedBeforeWalls = 0;
};

// One line of what player p sees and does, for the trace.
std::string Line(const Game& g, int p) {
  const PlayerSlotRecord& pl = g.PlayerSlot[static_cast<size_t>(p)];
  const ComputerBrain& b = g.Computers.Brain[static_cast<size_t>(p)];
  std::ostringstream s;
  s << "f" << g.Battle.RoundFrames << " p" << p << " at " << pl.X << "," << pl.Y << " cell "
    << TileOf(pl.X) << "," << TileOf(pl.Y) << " hp " << pl.Health << " sh " << pl.ShieldTimer
    << " goal " << b.GoalColumn << "," << b.GoalRow << (b.BombAtGoal ? "B" : "") << " act "
    << int(b.Actions) << " reach " << BattleReach(g, p) << " speed+"
    << int(g.Battle.ExtraSpeed[static_cast<size_t>(p)]) << " bombs:";
  for (const BombSlotRecord& bo : g.BombSlot) {
    if (bo.Active == 0) continue;
    s << " [" << int(bo.Owner) << "@" << TileOf(bo.Sprite->X - ArenaLeft) << ","
      << TileOf(bo.Sprite->Y) << " fuse " << bo.Fuse << "]";
  }
  s << " others:";
  for (int q = 0; q < kPlayerSlots; ++q) {
    const PlayerSlotRecord& o = g.PlayerSlot[static_cast<size_t>(q)];
    if (q != p && o.Present && o.Health > 0)
      s << " " << q << "@" << TileOf(o.X) << "," << TileOf(o.Y);
  }
  return s.str();
}

// Whether player p stands in the cross of a ticking bomb of another team: caught in an
// opponent's trap, whichever flame comes first.
bool InOpponentsCross(const Game& g, const ai::ArenaView& v, int p) {
  const int at = v.playerCell[static_cast<size_t>(p)];
  if (at < 0) return false;
  ai::Cross cross;
  for (int k = 0; k < v.bombs; ++k) {
    const int owner = v.bombOwner[static_cast<size_t>(k)] % kPlayerSlots;
    if (TeamOf(g, owner) == TeamOf(g, p)) continue;
    ai::BurstCross(v.open, v.brick, v.bombCell[static_cast<size_t>(k)],
                   v.reachOf[static_cast<size_t>(owner)], cross);
    for (int i = 0; i < cross.count; ++i) {
      if (cross.cells[static_cast<size_t>(i)] == at) return true;
    }
  }
  return false;
}

// Plays `rounds` rounds of `players` strong computer players from `seed`.
void PlayRounds(const std::string& data, uint64_t seed, int players, int rounds, Tally& t,
                bool trace) {
  headless::Runner r(seed, data);
  ASSERT_EQ(r.Start(), "");
  r.SetDrawing(false);
  ASSERT_EQ(r.RunScript(BattleStart(3, std::vector<int>(static_cast<size_t>(players), 3))), "");
  ASSERT_EQ(r.game().ScreenState, Screen::ssPlay);
  std::deque<std::string> history[kPlayerSlots];
  // An opponent answered the player's bomb with one of its own near the player while it ticked.
  bool answered[kPlayerSlots] = {};
  for (int played = 0; played < rounds;) {
    Game& g = r.game();
    if (g.ScreenState == Screen::ssMatchResult) {
      // A new match: the result's click leaves to the menu; start again.
      break;
    }
    if (g.ScreenState != Screen::ssPlay) {
      ASSERT_EQ(r.RunScript("button left down\nbutton left up\nframes 2\n"), "");
      continue;
    }
    int health[kPlayerSlots];
    double sx[kPlayerSlots], sy[kPlayerSlots];
    bool trapped[kPlayerSlots];
    ai::ArenaView view;
    ai::BuildArenaView(g, view);
    bool ticking[kBombSlots];
    for (int i = 0; i < kBombSlots; ++i) ticking[i] = g.BombSlot[i].Active != 0;
    for (int p = 0; p < kPlayerSlots; ++p) {
      if (view.ownTicking[p] == 0) answered[p] = false;
      health[p] = g.PlayerSlot[p].Present ? g.PlayerSlot[p].Health : 0;
      sx[p] = g.PlayerSlot[p].Sprite->X;
      sy[p] = g.PlayerSlot[p].Sprite->Y;
      trapped[p] = InOpponentsCross(g, view, p);
      if (trace && health[p] > 0) {
        history[p].push_back(Line(g, p));
        if (history[p].size() > 110) history[p].pop_front();
      }
    }
    ASSERT_EQ(r.RunScript("frames 1\n"), "");
    for (int i = 0; i < kBombSlots; ++i) {
      const BombSlotRecord& b = g.BombSlot[i];
      if (ticking[i] || b.Active == 0 || !b.Sprite) continue;
      const int owner = b.Owner % kPlayerSlots;
      const int bc = TileOf(b.Sprite->X - ArenaLeft), br = TileOf(b.Sprite->Y);
      for (int p = 0; p < kPlayerSlots; ++p) {
        const int at = view.playerCell[static_cast<size_t>(p)];
        if (at < 0 || view.ownTicking[p] == 0 || TeamOf(g, owner) == TeamOf(g, p)) continue;
        if (std::abs(at % ai::kColumns - bc) + std::abs(at / ai::kColumns - br) <=
            view.reachOf[static_cast<size_t>(owner)] + 2)
          answered[p] = true;
      }
    }
    for (int p = 0; p < kPlayerSlots; ++p) {
      if (health[p] <= 0 || g.PlayerSlot[p].Health > 0) continue;
      // Whose flame: an opponent's wherever one burned on the player; its own only where no
      // other did (a bomb of its own bursting with an opponent's trap round it is the trap's).
      int owner = -1;
      for (const FlameSlotRecord& f : g.FlameSlot) {
        if (f.Sprite->Y >= kParkedY) continue;
        if (CentreInSquare(sx[p], sy[p], f.Sprite->X, f.Sprite->Y)) {
          if (owner < 0 || owner == p) owner = f.Owner;
        }
      }
      // Its own flame first where an opponent's bomb was about to burn the cell anyway, or
      // after an opponent answered its bomb with one that shut its way out: the opponent's
      // trap.
      if (owner == p && (trapped[p] || answered[p])) owner = kPlayerSlots;
      if (owner == p) {
        t.ownDeaths++;
        if (trace) {
          std::printf("OWN DEATH seed %llu round %d p%d\n", (unsigned long long)seed,
                      g.Battle.Round, p);
          for (const std::string& l : history[p]) std::printf("  %s\n", l.c_str());
          std::printf("  now %s\n", Line(g, p).c_str());
        }
      } else if (owner >= 0) {
        t.otherDeaths++;
      } else {
        t.wallDeaths++;
      }
    }
    if (g.ScreenState == Screen::ssRoundResult || g.ScreenState == Screen::ssMatchResult) {
      played++;
      t.rounds++;
      if (g.Battle.RoundWinner < 0) t.draws++;
      if (g.Battle.RoundFrames < kCloseAfterFrames) t.endedBeforeWalls++;
      for (auto& h : history) h.clear();
      for (bool& a : answered) a = false;
      if (g.ScreenState == Screen::ssMatchResult) break;
    }
    ASSERT_LT(g.Battle.RoundFrames, kRoundBound + 10);
  }
}

class BattleOwnFire : public ::testing::Test {
 protected:
  std::string data() const { return copy_.data().string(); }

  DataCopy copy_;
};

// The first rounds of a few matches, two and four players: their own bombs used to catch
// them here (a flame dying on the way out merged with the bomb's own into one long burn, and
// an escape under way counted as if begun from the cell's middle each frame).
TEST_F(BattleOwnFire, StrongPlayersDoNotDieByTheirOwnFlames) {
  for (int players : {2, 4}) {
    for (uint64_t seed : {1, 2, 3, 4}) {
      SCOPED_TRACE(std::to_string(players) + " players, seed " + std::to_string(seed));
      Tally t;
      PlayRounds(data(), seed, players, 3, t, false);
      EXPECT_EQ(t.rounds, 3);
      EXPECT_EQ(t.ownDeaths, 0);
    }
  }
}

// The figures for a sweep: VT_BATTLE_SEEDS seeds from 1, each a match of up to five rounds.
TEST_F(BattleOwnFire, Measure) {
  const char* seeds = std::getenv("VT_BATTLE_SEEDS");
  if (!seeds) GTEST_SKIP() << "set VT_BATTLE_SEEDS to measure";
  const bool trace = std::getenv("VT_BATTLE_TRACE") != nullptr;
  for (int players : {2, 4}) {
    Tally t;
    for (int s = 1; s <= std::atoi(seeds); ++s) PlayRounds(data(), s, players, 5, t, trace);
    std::printf("%d players: rounds %d own %d other %d wall %d draws %d before-walls %d\n", players,
                t.rounds, t.ownDeaths, t.otherDeaths, t.wallDeaths, t.draws, t.endedBeforeWalls);
  }
}

}  // namespace
}  // namespace vt::testing
