// The reading behind a pincer: a bomb imagined as laid sets off a second one laid in its cross,
// and the two together close a corridor that either leaves open alone.
#include <gtest/gtest.h>

#include "ai/arena_view.h"
#include "ai/fight.h"
#include "arena/bombs.h"

namespace vt::testing {
namespace {

// Row 0, columns 0 to 11, open; every other cell a wall. Player 0 throws flames three cells
// long; player 1 stands at column 9, a cell a step.
ai::ArenaView Corridor() {
  ai::ArenaView v;
  v.battle = true;
  v.open.fill(0);
  v.brick.fill(0);
  for (int c = 0; c < 12; ++c) v.open[static_cast<size_t>(ai::CellAt(c, 0))] = 1;
  v.burnFrom.fill(ai::kNever);
  v.burnTo.fill(-1);
  v.spells.fill(0);
  v.wallAt.fill(ai::kNever);
  v.reachOf = {3, 3, 3, 3};
  v.playerCell = {static_cast<int16_t>(ai::CellAt(5, 0)), static_cast<int16_t>(ai::CellAt(9, 0)),
                  -1, -1};
  v.playerFrames = {16, 16, 16, 16};
  v.team = {0, 1, 2, 3};
  return v;
}

TEST(BattlePincer, ASecondBombInTheFirstsCrossClosesTheWay) {
  const ai::ArenaView v = Corridor();
  ai::PlannedBurst first, second;
  ai::Cross cross;
  // The first, where player 0 stands: columns 2 to 8 burn; columns 9 to 11 are left.
  ai::PlanBomb(v, 0, ai::CellAt(5, 0), 0, first, cross);
  EXPECT_EQ(first.from, kBombFuse);
  EXPECT_EQ(ai::WaysOut(v, first, 1, 2, 10), 3);

  ai::ArenaView after = v;
  ai::Imagine(after, first, ai::CellAt(5, 0), 0);
  EXPECT_EQ(after.bombs, v.bombs + 1);
  EXPECT_EQ(after.ownTicking[0], v.ownTicking[0] + 1);

  const struct {
    const char* name;
    int column, laid;  // where and when the second is laid
    bool imagined;     // with the first imagined as laid
    int from;          // when the second bursts
    int ways;          // the cells player 1 may still reach and stay in
  } cases[] = {
      {"in the first's cross, with it", 8, 48, true, kBombFuse, 0},
      {"the same, the first not reckoned with", 8, 48, false, 48 + kBombFuse, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ai::ArenaView& view = c.imagined ? after : v;
    ai::PlanBomb(view, 0, ai::CellAt(c.column, 0), c.laid, second, cross);
    EXPECT_EQ(second.from, c.from);
    EXPECT_EQ(ai::WaysOut(view, second, 1, 2, 10), c.ways);
  }
  // Beyond the first's cross the second keeps its own fuse.
  ai::PlanBomb(after, 0, ai::CellAt(11, 0), 96, second, cross);
  EXPECT_EQ(second.from, 96 + kBombFuse);
}

}  // namespace
}  // namespace vt::testing
