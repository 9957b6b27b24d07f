/*
 * Checks how a level starts, ends and leads to the next one, by calling StartLevel, SpawnEnemy,
 * NewGame, EndLevel, BeginCampaign and ScreenClick on one shared game state `g` and then reading
 * that state back. The fixture supplies known records, a fixed clock and an arena with both walls
 * and bricks; tests change what they need before the call. Campaign levels read Levels\N.bmw from
 * the working directory when it exists and otherwise play on whatever ArenaMap holds, so a test
 * picks its arena either by writing a file or by filling the map. Reported errors collect in
 * `host.errors` and opened music in `audio.opened`. Tests that expect a report send the click
 * through RunEvent; the others call ScreenClick directly, so an exception there would fail the
 * test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/events.h"
#include "app/shell.h"
#include "arena/enemies.h"
#include "arena/map.h"
#include "arena/play.h"
#include "data/levels.h"
#include "engine/files.h"
#include "engine/game_error.h"
#include "engine/rounding.h"
#include "flow/lifecycle.h"
#include "state/game.h"
#include "support/arena_bytes.h"
#include "support/game_fixture.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The game of the level lifecycle, with the real sprite catalogue, in a fresh working
// directory holding the two stories and no level files. Enemy record i has 10 * (i + 1)
// health and shows picture i; player 0 takes part with a plain character of 100 health.
class FlowTest : public vt::testing::GameTest {
 protected:
  FlowTest() {
    g.EnemyStack.clear();
    // ImageIndex equals the record's position, so a test can tell from a slot's Character which
    // record was drawn for it.
    for (int i = 0; i < 7; ++i) {
      vt::TPlayerStackItem rec;
      rec.Health = 10 * (i + 1);
      rec.ImageIndex = static_cast<uint8_t>(i);
      g.EnemyStack.push_back(rec);
    }
    for (auto& p : g.PlayerSlot) {
      p.Character = vt::TPlayerStackItem{};
      p.Character.Health = 100;
    }
    // Random mode does not draw a record when it spawns an enemy, so each slot needs a usable one
    // beforehand; this gives it record 0 with 10 health.
    for (auto& e : g.EnemySlot) e.Character = g.EnemyStack[0];
    g.ScreenState = vt::Screen::ssSplash;
    g.PlayerSlot[0].Present = 1;
    g.PlayerSlot[0].Health = 100;
    // StartLevel seeds the random generator from this clock. A fixed value makes placements repeat
    // from run to run, and tests that want other placements change it before the call.
    host.clockMs = 4242;
    // The files use "\r\n" line ends, while StoryLines is expected to hold the bare lines, so
    // reading a story back also checks that the line ends are stripped.
    WriteText("SC1.txt", "opening\r\nstory\r\n");
    WriteText("SC2.txt", "the\r\nclosing\r\nstory\r\n");
    g.StoryLines = {"opening", "story"};
    SetTestArena();
  }

  static void WriteText(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  // Writes the bytes as given, with no check of their number, so that tests can also produce a
  // file that is too short. The path is relative and thus lands in the temporary directory.
  static void WriteLevel(int n, const std::vector<uint8_t>& bytes) {
    fs::create_directories("Levels");
    std::ofstream("Levels/" + std::to_string(n) + ".bmw", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  // Walls on the even cells, bricks on every cell whose column is 3 mod 4: a campaign level
  // without a file is played on it.
  void SetTestArena() {
    // The fill also clears the cells outside the 20 x 15 playfield. The brick columns 3, 7, 11, 15
    // and 19 are odd, so they never overwrite a wall: 80 walls and 75 bricks leave 145 of the 300
    // cells as floor.
    g.ArenaMap.fill(vt::Tile::tcEmpty);
    for (int c = 0; c < 20; ++c) {
      for (int r = 0; r < 15; ++r) {
        if (c % 2 == 0 && r % 2 == 0) vt::ArenaCell(g, c, r) = vt::Tile::tcWall;
        if (c % 4 == 3) vt::ArenaCell(g, c, r) = vt::Tile::tcBrick;
      }
    }
  }

  int AliveEnemies() const {
    int n = 0;
    for (const auto& e : g.EnemySlot) n += e.Alive != 0;
    return n;
  }

  // Whatever the level, everybody stands on floor and the gate lies on a brick when the
  // arena has one.
  void ExpectSoundPlacement() {
    // All four slots are checked, including absent players, because StartLevel places them too.
    // Positions are in pixels and a cell is 30 wide, so X / 30 is the column.
    for (const auto& p : g.PlayerSlot) {
      EXPECT_EQ(vt::TileAt(g, p.X / 30, p.Y / 30), vt::Tile::tcEmpty)
          << "player " << p.X << "," << p.Y;
      EXPECT_EQ(p.ShieldTimer, 180);
    }
    for (const auto& e : g.EnemySlot) {
      // A dead enemy's sprite is parked off the field and its position means nothing, so only
      // living ones are checked.
      if (!e.Alive) continue;
      EXPECT_EQ(vt::TileAt(g, int(e.X) / 30, int(e.Y) / 30), vt::Tile::tcEmpty);
      EXPECT_EQ(e.Health, e.Character.Health);
      EXPECT_EQ(e.Sprite->Item, e.Character.ImageIndex);
      EXPECT_LT(e.Direction, 4);
    }
    // Only the return value matters here: whether the arena has a brick at all. c and r just
    // receive the cell that was found.
    int c = 0, r = 0;
    const bool anyBrick = vt::FindFirstTile(g, vt::Tile::tcBrick, c, r);
    // The gate sprite stands 20 pixels right of its cell's left edge, with no offset in Y. For
    // column 3, X is 3 * 30 + 20 = 110, and (110 - 20) / 30 gives 3 again.
    const int gateC = (int(g.GateSprite->X) - 20) / 30, gateR = int(g.GateSprite->Y) / 30;
    EXPECT_EQ(vt::TileAt(g, gateC, gateR), anyBrick ? vt::Tile::tcBrick : vt::Tile::tcEmpty);
  }

  // Constructed before the body of the constructor runs, so the story files written there already
  // land in the fresh directory.
  TempDir dir;
};

// In the campaign rows the world is (level - 1) / 5, the bombs level / 2 + 1 in whole division,
// and the enemies Round(level / 2.0) + 3. Level 25 gives world 4, 13 bombs and 12 + 3 = 15
// enemies. The arcade rows keep 6 bombs and 9 enemies at every level listed; there level 1 resets
// world 3 to 0, while level 26 leaves world 2 as it was.
TEST_F(FlowTest, PerLevelParameters) {
  struct Case {
    vt::Mode mode;
    int level;
    int worldBefore;
    int world, bombs, enemies, gateItem;
    const char* music;  // nullptr: any of MIDI\0.mid .. MIDI\4.mid
  } cases[] = {
      {vt::Mode::gmCampaign, 1, 3, 0, 1, 3, 5, "MIDI\\1.mid"},
      {vt::Mode::gmCampaign, 5, 0, 0, 3, 5, 0, "MIDI\\1.mid"},
      {vt::Mode::gmCampaign, 6, 0, 1, 4, 6, 5, "MIDI\\2.mid"},
      {vt::Mode::gmCampaign, 25, 0, 4, 13, 15, 4, "MIDI\\5.mid"},
      {vt::Mode::gmRandom, 5, 2, 0, 3, 5, 0, "MIDI\\1.mid"},
      {vt::Mode::gmRandom, 30, 4, 4, 16, 18, 5, "MIDI\\5.mid"},
      {vt::Mode::gmArcade, 1, 3, 0, 6, 9, 5, nullptr},
      {vt::Mode::gmArcade, 27, 0, 0, 6, 9, 5, nullptr},
      {vt::Mode::gmArcade, 26, 2, 2, 6, 9, 5, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("mode " + std::to_string(vt::CodeNumber(k.mode)) + " level " +
                 std::to_string(k.level));
    // Each case starts from the same arena, whatever the case before left in the map.
    SetTestArena();
    g.GameMode = k.mode;
    g.LevelNumber = k.level;
    g.WorldIndex = k.worldBefore;
    // With every slot alive beforehand, the loop below fails unless StartLevel clears the slots
    // past the new count. Enemies must fill the slots from 0 upward without gaps.
    for (auto& e : g.EnemySlot) e.Alive = 1;  // left over from the level before
    vt::StartLevel(g);
    EXPECT_EQ(g.WorldIndex, k.world);
    for (const auto& p : g.PlayerSlot) EXPECT_EQ(p.BombsLeft, k.bombs);
    EXPECT_EQ(AliveEnemies(), k.enemies);
    for (int i = 0; i < vt::kEnemySlots; ++i) {
      EXPECT_EQ(g.EnemySlot[i].Alive != 0, i < k.enemies) << "slot " << i;
    }
    EXPECT_EQ(g.GateSprite->List, &g.FinishList);
    EXPECT_EQ(g.GateSprite->Item, k.gateItem);
    if (k.music) {
      EXPECT_EQ(g.MusicFile, k.music);
    } else {
      // "MIDI\\0.mid" is 10 characters long, the escaped backslash counting as one, so the digit
      // of the piece is at index 5.
      EXPECT_EQ(g.MusicFile.size(), 10u);
      EXPECT_EQ(g.MusicFile.substr(0, 5), "MIDI\\");
      EXPECT_GE(g.MusicFile[5], '0');
      EXPECT_LE(g.MusicFile[5], '4');
    }
    EXPECT_EQ(g.ArenaSprite->List, &g.WorldList);
    if (k.mode == vt::Mode::gmCampaign) {
      EXPECT_EQ(g.ArenaSprite->Item, k.world);
    }
    ExpectSoundPlacement();
  }
}

TEST_F(FlowTest, LevelStartParksEverythingOfTheLevelBefore) {
  // Everything is first moved to Y 100, so a Y of 500 afterwards can only come from StartLevel
  // parking it.
  for (auto& b : g.BombSlot) {
    b.Active = 1;
    b.Sprite->Y = 100;
  }
  for (auto& f : g.FlameSlot) f.Sprite->Y = 100;
  for (auto& e : g.EnemySlot) e.Sprite->Y = 100;
  g.LevelNumber = 2;
  vt::StartLevel(g);
  for (const auto& b : g.BombSlot) {
    EXPECT_EQ(b.Active, 0);
    EXPECT_EQ(b.Sprite->Y, 500);
  }
  for (const auto& f : g.FlameSlot) EXPECT_EQ(f.Sprite->Y, 500);
  for (const auto& e : g.EnemySlot) {
    // Living enemies have been moved to their start cells, so only the unused slots must be
    // parked.
    if (!e.Alive) {
      EXPECT_EQ(e.Sprite->Y, 500);
    }
  }
}

// On an all-floor arena every candidate is taken as drawn, so the draws can be replayed.
TEST_F(FlowTest, LevelStartDrawsCandidatesColumnThenRowAndEnemiesRowThenColumn) {
  g.ArenaMap.fill(vt::Tile::tcEmpty);
  g.LevelNumber = 1;
  vt::StartLevel(g);
  vt::Rng r;
  // Repeats StartLevel's draws with a second generator on the same seed. The number, order and
  // ranges of the draws must match exactly: one extra or swapped draw in StartLevel shifts every
  // later value and fails this test.
  r.Seed(host.clockMs);
  int c = r.Random(20), row = r.Random(15);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(g.PlayerSlot[p].X, 30 * c) << p;
    EXPECT_EQ(g.PlayerSlot[p].Y, 30 * row) << p;
    // A new pair is drawn after each player, the last one included. Five pairs are therefore drawn
    // for four players, and the fifth must be consumed here before the enemy's draws line up.
    c = r.Random(20);
    row = r.Random(15);
  }
  // The initialisers run from left to right, so the row is drawn before the column, the reverse of
  // the players' order.
  const int er = r.Random(15), ec = r.Random(20);
  EXPECT_EQ(g.EnemySlot[0].X, 30.0 * ec);
  EXPECT_EQ(g.EnemySlot[0].Y, 30.0 * er);
  // Level 1 chooses between the first two records; the direction is drawn after the record.
  const int record = r.Random(2);
  EXPECT_EQ(g.EnemySlot[0].Character.ImageIndex, record);
  EXPECT_EQ(g.EnemySlot[0].Direction, r.Random(4));
}

// The number of records to draw from grows with the campaign world: 2, 3, 4, 5, and then all 7 in
// the last one, so level 20 uses records 0 to 4 and level 21 uses 0 to 6. Arcade draws from all 7
// even at level 1.
TEST_F(FlowTest, SpawnEnemyDrawsItsRecordAmongTheFirstRecordsOfTheLevel) {
  struct Case {
    vt::Mode mode;
    int level;
    int k;  // 0: the slot keeps its record
  } cases[] = {
      {vt::Mode::gmCampaign, 1, 2},  {vt::Mode::gmCampaign, 5, 2},  {vt::Mode::gmCampaign, 6, 3},
      {vt::Mode::gmCampaign, 15, 4}, {vt::Mode::gmCampaign, 20, 5}, {vt::Mode::gmCampaign, 21, 7},
      {vt::Mode::gmRandom, 26, 0},   {vt::Mode::gmArcade, 1, 7},    {vt::Mode::gmArcade, 40, 7},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("mode " + std::to_string(vt::CodeNumber(k.mode)) + " level " +
                 std::to_string(k.level));
    g.GameMode = k.mode;
    g.LevelNumber = k.level;
    g.ArenaMap.fill(vt::Tile::tcEmpty);
    std::set<int> seen;
    // 300 spawns are enough to see every record: with 7 equally likely ones, the chance of missing
    // any is below 1 in 10^18. The map is all floor and i % 20, i % 15 stay inside it, so no spawn
    // has to look for another cell.
    for (int i = 0; i < 300; ++i) {
      // Picture 42 belongs to no record, so finding it after the spawn proves that the slot kept
      // its own character. Health must then be refilled from that character too, to 999.
      vt::TPlayerStackItem marker;
      marker.Health = 999;
      marker.ImageIndex = 42;
      g.EnemySlot[3].Character = marker;
      vt::SpawnEnemy(g, 3, i % 20, i % 15);
      seen.insert(g.EnemySlot[3].Character.ImageIndex);
      EXPECT_EQ(g.EnemySlot[3].Health, g.EnemySlot[3].Character.Health);
    }
    std::set<int> want;
    for (int i = 0; i < k.k; ++i) want.insert(i);
    if (k.k == 0) want.insert(42);
    EXPECT_EQ(seen, want);
  }
}

// Only the outcome is fixed, not the cell: the enemy ends on floor, wherever the search for a free
// cell leads. Both arguments can be unusable, as with column 25 and row -3.
TEST_F(FlowTest, SpawnEnemyMovesOffATakenCell) {
  g.LevelNumber = 1;
  vt::SpawnEnemy(g, 0, 0, 0);  // (0, 0) is a wall of the test arena
  EXPECT_EQ(g.EnemySlot[0].Alive, 1);
  EXPECT_EQ(vt::TileAt(g, int(g.EnemySlot[0].X) / 30, int(g.EnemySlot[0].Y) / 30),
            vt::Tile::tcEmpty);
  vt::SpawnEnemy(g, 1, 25, -3);  // outside the playfield counts as taken
  EXPECT_EQ(vt::TileAt(g, int(g.EnemySlot[1].X) / 30, int(g.EnemySlot[1].Y) / 30),
            vt::Tile::tcEmpty);
}

TEST_F(FlowTest, RandomModeEnemiesAreCappedAtThePool) {
  g.GameMode = vt::Mode::gmRandom;
  g.LevelNumber = 120;  // would ask for 63
  vt::StartLevel(g);
  EXPECT_EQ(AliveEnemies(), vt::kEnemySlots);
  // The cap applies to enemies only; the bombs still follow the level, 120 / 2 + 1 = 61.
  EXPECT_EQ(g.PlayerSlot[0].BombsLeft, 61);
}

// Placement must end even when random candidates almost never hit a free cell. Start cells need
// not be distinct: with one free cell, four players and 15 enemies all stand on it. Only an arena
// without any free cell is an error, thrown as GameError.
TEST_F(FlowTest, CrowdedArenasCannotHangTheLevelStart) {
  struct Case {
    const char* what;
    int freeCells;    // free cells at the start of the playfield, the rest walls or bricks
    vt::Tile filler;  // what fills the rest
    bool throws;
  } cases[] = {
      {"one free cell, the rest bricks", 1, vt::Tile::tcBrick, false},
      {"two free cells, the rest walls: no brick for the gate", 2, vt::Tile::tcWall, false},
      {"all floor: no brick for the gate", 300, vt::Tile::tcWall, false},
      {"no free cell at all", 0, vt::Tile::tcBrick, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    g.ArenaMap.fill(k.filler);
    // Cells are freed down the columns, so two free cells are (0, 0) and (0, 1), and 300 cover the
    // whole playfield.
    for (int i = 0; i < k.freeCells; ++i) vt::ArenaCell(g, i / 15, i % 15) = vt::Tile::tcEmpty;
    g.GameMode = vt::Mode::gmCampaign;
    g.LevelNumber = 25;
    if (k.throws) {
      EXPECT_THROW(vt::StartLevel(g), vt::GameError);
      continue;
    }
    vt::StartLevel(g);
    EXPECT_EQ(AliveEnemies(), 15);
    ExpectSoundPlacement();
  }
}

TEST_F(FlowTest, CampaignLevelComesFromItsFile) {
  // A level holds 336 bytes, 21 columns of 16 rows, with the cell (c, r) at c * 16 + r. The loop
  // fills only the 20 x 15 playfield, for example a brick at byte 35 for (2, 3), and leaves the
  // border at 255. Comparing all 336 bytes afterwards shows that the border is loaded as well.
  std::vector<uint8_t> level(336, 255);
  for (int c = 0; c < 20; ++c) {
    for (int r = 0; r < 15; ++r)
      level[c * 16 + r] =
          (c + r) % 5 == 0 ? vt::CodeNumber(vt::Tile::tcBrick) : vt::CodeNumber(vt::Tile::tcEmpty);
  }
  WriteLevel(4, level);
  g.LevelNumber = 4;
  vt::StartLevel(g);
  EXPECT_EQ(vt::ArenaBytes(g), level);
  EXPECT_TRUE(host.errors.empty());
  ExpectSoundPlacement();
}

TEST_F(FlowTest, EveryShippedCampaignLevelStartsSoundly) {
  fs::copy(fs::path(VERTUSHAN_DATA_DIR) / "Levels", "Levels", fs::copy_options::recursive);
  for (int n = 1; n <= 25; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    // The clock is the seed, so each level gets placements of its own that still repeat in every
    // run.
    host.clockMs = 1000 + n;
    g.LevelNumber = n;
    vt::StartLevel(g);
    // This cell lies outside the playfield and the fixture set it to tcEmpty, so 255 can only have
    // come from a level file.
    EXPECT_EQ(vt::ArenaCell(g, 20, 0), vt::Tile{255}) << "the level file was read";
    // The expected counts in PerLevelParameters show how halves round: 0.5 goes to 0, 2.5 to 2 and
    // 12.5 to 12, which gives 3, 5 and 15 enemies at levels 1, 5 and 25.
    EXPECT_EQ(AliveEnemies(), vt::Round(n / 2.0) + 3);
    ExpectSoundPlacement();
  }
  EXPECT_TRUE(host.errors.empty());
}

// A damaged level file is reported and the level is played on the arena as it stands (as for
// a missing one), so the click that started it still leads into play at the next level.
TEST_F(FlowTest, ShortLevelFileIsReportedAndTheLevelStartsOnTheArenaAsItStands) {
  // One byte short of the 336 needed. All of them are walls, so even a partly applied file would
  // show up as a difference from the arena saved below.
  WriteLevel(4, std::vector<uint8_t>(335, vt::CodeNumber(vt::Tile::tcWall)));
  const auto before = g.ArenaMap;
  g.ScreenState = vt::Screen::ssLevelResult;
  g.LevelNumber = 3;
  vt::RunEvent(g, [&] { vt::ScreenClick(g); });
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("Levels\\4.bmw"), std::string::npos) << host.errors[0];
  EXPECT_EQ(g.ArenaMap, before);
  EXPECT_EQ(g.LevelNumber, 4);
  EXPECT_EQ(g.ScreenState, vt::Screen::ssPlay);
  EXPECT_EQ(AliveEnemies(), 5);
  ExpectSoundPlacement();
}

// A level file of walls leaves no start cell. The click used to keep the result screen up,
// reporting again at every click, with the arena already replaced and the enemies cleared.
TEST_F(FlowTest, LevelThatCannotStartIsReportedOnceAndLeadsToTheMenuWithNothingChanged) {
  struct Case {
    const char* what;
    vt::Screen screen;
    int level;     // before the click
    int walledUp;  // the level whose file is all walls
  } cases[] = {
      {"result screen, next level", vt::Screen::ssLevelResult, 7, 8},
      {"opening story, first level", vt::Screen::ssStory, 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    WriteLevel(k.walledUp, std::vector<uint8_t>(336, vt::CodeNumber(vt::Tile::tcWall)));
    SetTestArena();
    vt::RefreshArenaChips(g);
    // Level 3 has no file here, so this start succeeds on the test arena. The bomb, score, screen
    // and level are set only afterwards, because starting a level would itself park the bomb.
    g.LevelNumber = 3;
    vt::StartLevel(g);  // a level in progress: enemies, players and gate placed
    g.BombSlot[5].Active = 1;
    g.BombSlot[5].Sprite->Y = 90;
    g.PlayerSlot[0].Score = 1234;
    g.ScreenState = k.screen;
    g.LevelNumber = k.level;
    host.errors.clear();
    // Snapshots of what a level start may change, down to the generator's state. They hold only if
    // StartLevel finds out that no start cell exists before it touches the game.
    const auto arena = g.ArenaMap;
    const auto chips = g.ArenaSprite->Chips;
    const int arenaItem = g.ArenaSprite->Item;
    const int enemies = AliveEnemies();
    const double enemyX = g.EnemySlot[0].X, gateX = g.GateSprite->X, gateY = g.GateSprite->Y;
    const int playerX = g.PlayerSlot[0].X, playerY = g.PlayerSlot[0].Y;
    const int worldIndex = g.WorldIndex;
    const uint64_t random = g.Random.State();
    const size_t opened = audio.opened.size();

    vt::RunEvent(g, [&] { vt::ScreenClick(g); });
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_NE(host.errors[0].find(std::to_string(k.walledUp)), std::string::npos) << host.errors[0];
    EXPECT_EQ(g.ScreenState, vt::Screen::ssMainMenu);
    // The result-screen case tries level 8, yet the number must be back at 7 once the start has
    // failed.
    EXPECT_EQ(g.LevelNumber, k.level);
    EXPECT_EQ(g.ArenaMap, arena);
    EXPECT_EQ(g.ArenaSprite->Chips, chips);
    EXPECT_EQ(g.ArenaSprite->Item, arenaItem);
    EXPECT_EQ(AliveEnemies(), enemies);
    EXPECT_EQ(g.EnemySlot[0].X, enemyX);
    EXPECT_EQ(g.BombSlot[5].Active, 1);
    EXPECT_EQ(g.BombSlot[5].Sprite->Y, 90);
    EXPECT_EQ(g.GateSprite->X, gateX);
    EXPECT_EQ(g.GateSprite->Y, gateY);
    EXPECT_EQ(g.PlayerSlot[0].X, playerX);
    EXPECT_EQ(g.PlayerSlot[0].Y, playerY);
    EXPECT_EQ(g.PlayerSlot[0].Score, 1234) << "no new game was begun";
    EXPECT_EQ(g.WorldIndex, worldIndex);
    EXPECT_EQ(g.Random.State(), random);
    EXPECT_EQ(audio.opened.size(), opened);

    // The menu has no click branch: nothing is tried, nor reported, again.
    vt::RunEvent(g, [&] { vt::ScreenClick(g); });
    EXPECT_EQ(host.errors.size(), 1u);
    fs::remove("Levels/" + std::to_string(k.walledUp) + ".bmw");
  }
}

// Without a brick the gate lies open; on a player's start cell the level was won at once.
TEST_F(FlowTest, OpenGateNeverLiesWhereAPresentPlayerStarts) {
  struct Case {
    const char* what;
    int freeCells;  // at the start of the playfield, walls elsewhere
    int present;    // slots 0 .. present-1 take part
  } cases[] = {
      {"two free cells, one player", 2, 1},
      {"five free cells, four players", 5, 4},
      {"all floor, four players", 300, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Absent players are placed too but do not restrict the gate. With two free cells and one
    // player, the gate must take the other cell; with five cells and four players, at least one
    // cell is left for it.
    for (int p = 0; p < 4; ++p) g.PlayerSlot[p].Present = p < k.present;
    // Forty seeds vary the random placement, since a single one could miss the player's cell by
    // luck. The arena is rebuilt for each.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      host.clockMs = seed;
      g.ArenaMap.fill(vt::Tile::tcWall);
      for (int i = 0; i < k.freeCells; ++i) vt::ArenaCell(g, i / 15, i % 15) = vt::Tile::tcEmpty;
      g.LevelNumber = 2;
      vt::StartLevel(g);
      // Taking off the 20 pixel offset gives the cell's left edge, which can be compared directly
      // with a player's X.
      const int gateX = int(g.GateSprite->X) - 20, gateY = int(g.GateSprite->Y);
      EXPECT_EQ(vt::TileAt(g, gateX / 30, gateY / 30), vt::Tile::tcEmpty) << seed;
      for (int p = 0; p < k.present; ++p) {
        EXPECT_FALSE(g.PlayerSlot[p].X == gateX && g.PlayerSlot[p].Y == gateY)
            << "seed " << seed << ": player " << p << " starts on the gate";
      }
    }
  }
}

TEST_F(FlowTest, MusicRunsOnWithinAWorldAndRestartsWithANewGame) {
  g.GameMode = vt::Mode::gmCampaign;
  vt::NewGame(g);  // level 1
  // NewGame opens and plays music twice. After that, each level start plays once but opens a file
  // only when the piece changes: levels 2 to 6 bring the plays from 2 to 7 and add just one open,
  // at level 6. The second NewGame opens twice again, making 5.
  EXPECT_EQ(audio.opened, (std::vector<std::string>{"MIDI\\1.mid", "MIDI\\1.mid"}));
  EXPECT_EQ(audio.plays, 2);
  for (int n = 2; n <= 6; ++n) {
    g.LevelNumber = n;
    vt::StartLevel(g);
  }
  EXPECT_EQ(audio.opened, (std::vector<std::string>{"MIDI\\1.mid", "MIDI\\1.mid", "MIDI\\2.mid"}));
  EXPECT_EQ(audio.plays, 7);
  vt::NewGame(g);
  EXPECT_EQ(audio.opened.back(), "MIDI\\1.mid");
  EXPECT_EQ(audio.opened.size(), 5u);
}

// A missing or broken piece used to abandon the click that asked for it: the first world
// never started, and the second click started it with a second report.
TEST_F(FlowTest, UnplayableMusicIsReportedOnceAndTheGameStillStarts) {
  audio.unplayable = {"MIDI\\1.mid"};
  g.GameMode = vt::Mode::gmCampaign;
  // The errors are not cleared between the clicks, so a count of 1 after the second one means the
  // same missing piece was not reported again.
  for (int click = 0; click < 2; ++click) {
    SCOPED_TRACE(click);
    g.ScreenState = vt::Screen::ssStory;
    g.LevelNumber = 1;
    g.PlayerSlot[0].Score = 99;
    vt::RunEvent(g, [&] { vt::ScreenClick(g); });
    EXPECT_EQ(g.ScreenState, vt::Screen::ssPlay);
    EXPECT_EQ(g.PlayerSlot[0].Score, 0) << "the new game was begun whole";
    EXPECT_EQ(g.MusicFile, "MIDI\\1.mid");
    EXPECT_EQ(AliveEnemies(), 3);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_NE(host.errors[0].find("MIDI\\1.mid"), std::string::npos) << host.errors[0];
  }
  // Within the world the next levels neither reopen nor report it; the next world plays.
  for (int n = 1; n <= 5; ++n) {
    g.ScreenState = vt::Screen::ssLevelResult;
    vt::RunEvent(g, [&] { vt::ScreenClick(g); });
  }
  EXPECT_EQ(g.LevelNumber, 6);
  EXPECT_EQ(g.ScreenState, vt::Screen::ssPlay);
  EXPECT_EQ(audio.opened, std::vector<std::string>{"MIDI\\2.mid"});
  EXPECT_EQ(host.errors.size(), 1u);
}

TEST_F(FlowTest, ArcadeNewGameDrawsTwoPiecesAndPlaysTheSecond) {
  g.GameMode = vt::Mode::gmArcade;
  vt::NewGame(g);
  ASSERT_EQ(audio.opened.size(), 2u);
  EXPECT_EQ(g.MusicFile, audio.opened[1]);
  EXPECT_EQ(audio.plays, 2);
}

TEST_F(FlowTest, NewGameResetsScoreAndHealthOfEverySlot) {
  // Each slot gets a different character health, 50 to 53, so a refill from the wrong slot would
  // be noticed. Absent players are reset like present ones.
  for (int p = 0; p < 4; ++p) {
    g.PlayerSlot[p].Score = 500;
    g.PlayerSlot[p].Health = -3;
    g.PlayerSlot[p].Character.Health = 50 + p;
  }
  g.LevelNumber = 17;
  vt::NewGame(g);
  EXPECT_EQ(g.LevelNumber, 1);
  EXPECT_EQ(g.ScreenState, vt::Screen::ssPlay);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(g.PlayerSlot[p].Score, 0);
    EXPECT_EQ(g.PlayerSlot[p].Health, 50 + p);
  }
  EXPECT_EQ(g.PlayerSlot[1].Present, 0) << "presence is the setup screen's";
}

TEST_F(FlowTest, EndLevelParksThePoolsAndShowsTheResult) {
  vt::StartLevel(g);
  for (auto& b : g.BombSlot) b.Sprite->Y = 40;
  for (auto& f : g.FlameSlot) f.Sprite->Y = 40;
  vt::EndLevel(g);
  EXPECT_EQ(g.ScreenState, vt::Screen::ssLevelResult);
  for (const auto& e : g.EnemySlot) EXPECT_EQ(e.Sprite->Y, 500);
  for (const auto& b : g.BombSlot) EXPECT_EQ(b.Sprite->Y, 500);
  for (const auto& f : g.FlameSlot) EXPECT_EQ(f.Sprite->Y, 500);
}

// On the result screen, play goes on only if some player is both present and above 0 health. A
// campaign at level 25 then leads to the closing story, while the other modes simply count on. On
// the story screen the level decides: 26 means the closing story and leads to the menu, and 0
// starts a new game.
TEST_F(FlowTest, ClickBranches) {
  struct Case {
    const char* what;
    vt::Screen screen;
    vt::Mode mode;
    int level;
    uint8_t present;
    int health;
    vt::Screen wantScreen;
    int wantLevel;
  } cases[] = {
      {"splash", vt::Screen::ssSplash, vt::Mode::gmCampaign, 0, 1, 100, vt::Screen::ssMainMenu, 0},
      {"opening story starts a new game", vt::Screen::ssStory, vt::Mode::gmCampaign, 0, 1, 0,
       vt::Screen::ssPlay, 1},
      {"closing story leads to the menu", vt::Screen::ssStory, vt::Mode::gmCampaign, 26, 1, 100,
       vt::Screen::ssMainMenu, 1},
      {"result with a survivor", vt::Screen::ssLevelResult, vt::Mode::gmCampaign, 3, 1, 1,
       vt::Screen::ssPlay, 4},
      {"result, health exactly 0", vt::Screen::ssLevelResult, vt::Mode::gmCampaign, 3, 1, 0,
       vt::Screen::ssMainMenu, 3},
      {"result, the only living slot is absent", vt::Screen::ssLevelResult, vt::Mode::gmRandom, 3,
       0, 100, vt::Screen::ssMainMenu, 3},
      {"random mode goes on past 25", vt::Screen::ssLevelResult, vt::Mode::gmRandom, 25, 1, 5,
       vt::Screen::ssPlay, 26},
      {"arcade goes on", vt::Screen::ssLevelResult, vt::Mode::gmArcade, 30, 1, 5,
       vt::Screen::ssPlay, 31},
      {"campaign won", vt::Screen::ssLevelResult, vt::Mode::gmCampaign, 25, 1, 5,
       vt::Screen::ssStory, 26},
      {"play has no branch", vt::Screen::ssPlay, vt::Mode::gmCampaign, 4, 1, 5, vt::Screen::ssPlay,
       4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    g.ScreenState = k.screen;
    g.GameMode = k.mode;
    g.LevelNumber = k.level;
    // Clears all slots so that slot 2 alone decides the outcome. Slot 3 then has health but is
    // absent, and must not count as a survivor.
    for (auto& p : g.PlayerSlot) {
      p.Present = 0;
      p.Health = 0;
    }
    g.PlayerSlot[2].Present = k.present;
    g.PlayerSlot[2].Health = k.health;
    g.PlayerSlot[3].Health = 7;  // absent
    vt::ScreenClick(g);
    EXPECT_EQ(g.ScreenState, k.wantScreen);
    EXPECT_EQ(g.LevelNumber, k.wantLevel);
  }
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(FlowTest, SetupClickIsTheSetupScreens) {
  g.ScreenState = vt::Screen::ssSetup;
  // Sets the button's box by hand, 275 to 375 across and 30 to 50 down, so the pointer at (300,
  // 40) is inside it whatever the layout.
  g.ModeButton->X = 275;
  g.ModeButton->Y = 30;
  g.ModeButton->Width = 100;
  g.ModeButton->Height = 20;
  g.PointerSprite->X = 300;
  g.PointerSprite->Y = 40;
  vt::ScreenClick(g);
  EXPECT_EQ(g.GameMode, vt::Mode::gmRandom);
  EXPECT_EQ(g.ScreenState, vt::Screen::ssSetup);
}

TEST_F(FlowTest, WonCampaignShowsTheClosingStoryThenANewCampaignOpensAgainAtLevelOne) {
  g.GameMode = vt::Mode::gmCampaign;
  g.ScreenState = vt::Screen::ssLevelResult;
  g.LevelNumber = 25;
  g.PlayerSlot[0].Health = 10;
  const int opens = static_cast<int>(audio.opened.size());
  vt::ScreenClick(g);
  EXPECT_EQ(g.ScreenState, vt::Screen::ssStory);
  EXPECT_EQ(g.LevelNumber, 26);
  EXPECT_EQ(g.StoryLines, (std::vector<std::string>{"the", "closing", "story"}));
  EXPECT_EQ(static_cast<int>(audio.opened.size()), opens) << "no arena is set up";

  vt::ScreenClick(g);  // the closing story's click
  EXPECT_EQ(g.ScreenState, vt::Screen::ssMainMenu);

  // The setup screen starts a new campaign.
  vt::BeginCampaign(g);
  EXPECT_EQ(g.ScreenState, vt::Screen::ssStory);
  EXPECT_EQ(g.StoryLines, (std::vector<std::string>{"opening", "story"}));
  vt::ScreenClick(g);
  EXPECT_EQ(g.ScreenState, vt::Screen::ssPlay);
  EXPECT_EQ(g.LevelNumber, 1);
  EXPECT_TRUE(host.errors.empty());
}

// A story screen entered straight from the setup screen works too, once the closing story
// has been clicked away.
TEST_F(FlowTest, ClosingStoryClickAloneRestoresTheOpeningStory) {
  // Enters the story screen without BeginCampaign, so the closing click itself has to restore the
  // text and reset the level; with 26 left in place, the second click would return to the menu
  // instead of starting play.
  g.ScreenState = vt::Screen::ssStory;
  g.LevelNumber = 26;
  g.StoryLines = {"closing"};
  vt::ScreenClick(g);
  EXPECT_EQ(g.ScreenState, vt::Screen::ssMainMenu);
  EXPECT_EQ(g.StoryLines, (std::vector<std::string>{"opening", "story"}));
  g.ScreenState = vt::Screen::ssStory;
  vt::ScreenClick(g);
  EXPECT_EQ(g.ScreenState, vt::Screen::ssPlay);
  EXPECT_EQ(g.LevelNumber, 1);
}

// Arcade counts 25, 26, ...: a game lost at level 26 must not turn the next opening story's
// click into a way back to the menu.
TEST_F(FlowTest, CampaignAfterArcadeLevel26StartsANewGame) {
  g.GameMode = vt::Mode::gmCampaign;
  // Sets the number a lost arcade game would leave behind. ScreenClick tells the two stories apart
  // by it, so BeginCampaign has to reset it.
  g.LevelNumber = 26;
  vt::BeginCampaign(g);
  vt::ScreenClick(g);
  EXPECT_EQ(g.ScreenState, vt::Screen::ssPlay);
  EXPECT_EQ(g.LevelNumber, 1);
}

TEST_F(FlowTest, UnreadableClosingStoryIsReportedAndLeadsToTheMenu) {
  // Without this file the won campaign has no closing story to show. The opening lines must
  // survive the failed read, so that the campaign begun below can still start.
  fs::remove("SC2.txt");
  g.GameMode = vt::Mode::gmCampaign;
  g.ScreenState = vt::Screen::ssLevelResult;
  g.LevelNumber = 25;
  g.PlayerSlot[0].Health = 10;
  vt::RunEvent(g, [&] { vt::ScreenClick(g); });
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("SC2.txt"), std::string::npos);
  EXPECT_EQ(g.ScreenState, vt::Screen::ssMainMenu);
  EXPECT_EQ(g.StoryLines, (std::vector<std::string>{"opening", "story"}));
  vt::BeginCampaign(g);
  vt::ScreenClick(g);
  EXPECT_EQ(g.LevelNumber, 1);
  EXPECT_EQ(g.ScreenState, vt::Screen::ssPlay);
}

}  // namespace
