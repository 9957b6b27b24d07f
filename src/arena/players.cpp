#include "arena/players.h"

#include "arena/battle.h"
#include "arena/bombs.h"
#include "arena/bricks.h"
#include "arena/map.h"
#include "arena/play.h"
#include "engine/hit_test.h"
#include "engine/rounding.h"

namespace vt {
namespace {

// Figure pattern bases by Direction (0 up, 1 down, 2 left, 3 right).
constexpr int kPatternBase[4] = {5, 15, 10, 0};

// Probe offsets by Direction; the distance is 10 + step.
constexpr int kDx[4] = {0, 0, -1, 1};
constexpr int kDy[4] = {-1, 1, 0, 0};

}  // namespace

bool SlotActionDown(const Game& g, int p, int action) {
  if (g.DrivenSlots & (1u << p)) {
    return (g.DrivenActions[static_cast<size_t>(p)] >> action) & 1u;
  }
  return g.Keyboard.IsDown(g.KeyBindings[KeyBindingIndex(p, action)]);
}

void UpdatePlayer(Game& g, int p) {
  PlayerSlotRecord& pl = g.PlayerSlot.at(static_cast<size_t>(p));
  Sprite& figure = *pl.Sprite;
  if (pl.Health <= 0) {
    // Out: drawn half transparent, deaf to keys. Flames skip it (they need Health above 0),
    // enemies do not.
    figure.Alpha = 125;
    pl.ShieldTimer = 0;
    return;
  }
  figure.Alpha = 255;

  const auto key = [&](int action) { return SlotActionDown(g, p, action); };
  bool walking = false;
  for (int a = actUp; a <= actRight; ++a) {
    if (key(a)) {
      pl.Direction = a;  // the last key in the order up, down, left, right wins
      walking = true;
    }
  }
  if (walking) {
    // 1..30, then 0: the figure stands still for one frame in every 31.
    pl.WalkCounter = pl.WalkCounter >= 30 ? 0 : pl.WalkCounter + 1;
  } else {
    pl.WalkCounter = 0;
  }
  const int dir = pl.Direction >= 0 && pl.Direction <= 3 ? pl.Direction : 0;
  figure.AnimPos = Round(pl.WalkCounter / 10.0) + kPatternBase[dir];

  if (pl.WalkCounter != 0) {
    const int s = Round(pl.Character.Speed / 25.0) + BattleExtraSpeed(g, p);
    const double reach = 10 + s;
    // Only the map is asked: players walk through bombs.
    if (TileAtPixel(g, pl.X + kDx[dir] * reach, pl.Y + kDy[dir] * reach) == Tile::tcEmpty) {
      pl.X += kDx[dir] * s;
      pl.Y += kDy[dir] * s;
    }
  }

  // No test for a bomb already on the tile: a held key stacks one every 10 frames. An absent
  // player (held at Y 500) with a bound key lays bombs below the arena, heard but harmless.
  if (key(actBomb) && pl.BombCooldown == 0 && pl.BombsLeft > 0) {
    // All slots ticking: nothing is laid and nothing is taken from the player.
    if (LayBomb(g, p, TileOf(pl.X), TileOf(pl.Y))) {
      pl.BombsLeft--;
      pl.BombCooldown = 10;
    }
  }

  // Both tests see the figure where the previous frame left it.
  if (g.PrizePresent && g.PrizeSprite && CentreInSquare(figure, *g.PrizeSprite)) TakePrize(g, p);
  if (g.GateSprite && CentreInSquare(figure, *g.GateSprite)) EndLevel(g);

  if (pl.BombCooldown > 0) pl.BombCooldown--;
  if (pl.ShieldTimer > 0) pl.ShieldTimer--;
}

bool AnyPlayerStanding(const Game& g) {
  for (const PlayerSlotRecord& pl : g.PlayerSlot) {
    if (pl.Present != 0 && pl.Health > 0) return true;
  }
  return false;
}

void PlayerFlicker(Game& g) {
  for (PlayerSlotRecord& pl : g.PlayerSlot) {
    if (pl.ShieldTimer > 0) pl.Sprite->Alpha = g.Random.Random(255);
  }
}

}  // namespace vt
