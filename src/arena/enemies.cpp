#include "arena/enemies.h"

#include <algorithm>

#include "arena/map.h"
#include "engine/files.h"

namespace vt {
namespace {

// How many of the first enemy.dat records a level draws from; 0 keeps the slot's record.
int EnemyRecordChoice(const Game& g) {
  if (g.GameMode == gmArcade) return 7;
  const int n = g.LevelNumber;
  if (n > 25) return 0;
  if (n <= 5) return 2;
  if (n <= 10) return 3;
  if (n <= 15) return 4;
  if (n <= 20) return 5;
  return 7;
}

}  // namespace

void SpawnEnemy(Game& g, int e, int column, int row) {
  EnemySlotRecord& en = g.EnemySlot.at(static_cast<size_t>(e));
  // Bounded redraw, then the first free cell: a crowded arena must not hang the game.
  int draws = 0;
  while (TileAt(g, column, row) != tcEmpty) {
    if (draws++ == kMaxCellDraws) {
      if (!FindFirstTile(g, tcEmpty, column, row)) {
        throw GameError("На арене нет ни одной свободной клетки для врага.");
      }
      break;
    }
    column = g.Random.Random(20);
    row = g.Random.Random(15);
  }
  en.X = 30.0 * column;
  en.Y = 30.0 * row;
  en.Alive = 1;
  // Never index past the records enemy.dat actually holds.
  const int k = std::min(EnemyRecordChoice(g), static_cast<int>(g.EnemyStack.size()));
  if (k > 0) en.Character = g.EnemyStack[static_cast<size_t>(g.Random.Random(k))];
  if (en.Sprite) en.Sprite->SetPicture(&g.EnemyList, en.Character.ImageIndex);
  en.Direction = static_cast<uint8_t>(g.Random.Random(4));
  en.Health = en.Character.Health;
}

}  // namespace vt
