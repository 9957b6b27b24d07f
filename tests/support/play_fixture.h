#pragma once
// A Game in the middle of a campaign level: open floor, the arena settled at the top, player 0
// present with the default keys, the other players absent, no enemy alive.
#include <set>
#include <utility>

#include "arena/bombs.h"
#include "arena/bricks.h"
#include "arena/enemies.h"
#include "arena/map.h"
#include "arena/play.h"
#include "arena/players.h"
#include "data/levels.h"
#include "support/game_fixture.h"

namespace vt::testing {

constexpr int kUp = 38, kDown = 40, kLeft = 37, kRight = 39, kCtrl = 17, kEscape = 27;

class PlayTest : public GameTest {
 protected:
  PlayTest() {
    g.ScreenState = Screen::ssPlay;
    g.GameMode = Mode::gmCampaign;
    g.LevelNumber = 1;
    g.WorldIndex = 0;
    g.ArenaMap.fill(Tile::tcEmpty);
    g.ArenaSprite->Y = 0;
    g.KeyBindings.fill(0);
    const int keys[5] = {kUp, kDown, kLeft, kRight, kCtrl};
    for (int a = 0; a < 5; a++) g.KeyBindings[static_cast<size_t>(a)] = keys[a];
    for (int p = 0; p < kPlayerSlots; p++) {
      PlayerSlotRecord& pl = g.PlayerSlot[static_cast<size_t>(p)];
      pl.Present = p == 0;
      pl.Health = 100;
      pl.ShieldTimer = 0;
      pl.BombsLeft = 1;
      pl.Character.Speed = 50;
      pl.Character.Power = 30;
      PutPlayer(p, 570, 420);  // far corner, out of every band of the test enemies
      if (!pl.Present) pl.Y = 500;
    }
    g.GateSprite->X = 20;
    g.GateSprite->Y = 500;
  }

  PlayerSlotRecord& P(int p) { return g.PlayerSlot[static_cast<size_t>(p)]; }
  EnemySlotRecord& E(int e) { return g.EnemySlot[static_cast<size_t>(e)]; }

  // Arena position and the figure that goes with it (as the frame's end places it).
  void PutPlayer(int p, int x, int y) {
    P(p).X = x;
    P(p).Y = y;
    P(p).Sprite->X = x + ArenaLeft;
    P(p).Sprite->Y = y + g.ArenaTop();
  }
  void PutEnemy(int e, double x, double y, uint8_t dir = 1) {
    EnemySlotRecord& en = E(e);
    en.Alive = 1;
    en.X = x;
    en.Y = y;
    en.Direction = dir;
    en.Health = en.Character.Health;
    en.ShieldTimer = 0;
    en.Sprite->X = x + ArenaLeft;
    en.Sprite->Y = y + g.ArenaTop();
  }
  void Cell(int c, int r, Tile code) { ArenaCell(g, c, r) = code; }

  void Hold(int key, bool down = true) { g.Keyboard.Set(key, down); }

  void Frames(int n) {
    for (int i = 0; i < n; i++) {
      g.Canvas.ClearLog();
      PlayFrame(g);
    }
  }

  // Tiles of the burning flames.
  std::set<std::pair<int, int>> FlameTiles() const {
    std::set<std::pair<int, int>> out;
    for (const FlameSlotRecord& f : g.FlameSlot) {
      if (f.Life > 0)
        out.insert({static_cast<int>(f.Sprite->X - 20) / 30, static_cast<int>(f.Sprite->Y) / 30});
    }
    return out;
  }
  int ActiveBombs() const {
    int n = 0;
    for (const BombSlotRecord& b : g.BombSlot) n += b.Active != 0;
    return n;
  }
  // Lays a bomb of player `owner` on (c, r) and runs the bomb update until it has burst.
  void Burst(int c, int r, int owner = 0) {
    ASSERT_TRUE(LayBomb(g, owner, c, r));
    for (int i = 0; i <= kBombFuse; i++) UpdateBombs(g);
  }
};

}  // namespace vt::testing
