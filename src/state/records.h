#pragma once
// The records of the rule state: characters and the pools of play. Each pool record links to
// its figure in the sprite store; the link is made once, by the sprite catalogue.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sprite.h"

namespace vt {

// One character record of players.dat / enemy.dat (1040 bytes on disk).
struct TPlayerStackItem {
  int32_t Health = 0;
  int32_t Speed = 0;
  int32_t Power = 0;
  std::string Name;                        // Windows-1251, at most 255 characters
  std::array<std::string, 3> Description;  // Windows-1251
  uint8_t ImageIndex = 0;
};
using TPlayerStack = std::vector<TPlayerStackItem>;

struct PlayerSlotRecord {
  vt::Sprite* Sprite = nullptr;
  vt::Sprite* PanelSprite = nullptr;
  uint8_t Present = 0;
  int32_t Score = 0;
  int32_t Health = 0;
  TPlayerStackItem Character;
  int32_t WalkCounter = 0;
  int32_t Direction = 0;  // 0 up, 1 down, 2 left, 3 right
  int32_t BombCooldown = 0;
  int32_t ShieldTimer = 0;
  int32_t X = 0, Y = 0;
  int32_t CharacterIndex = 0;
  int32_t BombsLeft = 0;
};

struct EnemySlotRecord {
  uint8_t Direction = 0;  // 0 up, 1 right, 2 down, 3 left
  uint8_t AnimCounter = 0;
  TPlayerStackItem Character;
  vt::Sprite* Sprite = nullptr;
  uint8_t Alive = 0;
  double X = 0, Y = 0;
  int32_t ShieldTimer = 0;
  int32_t Health = 0;
};

struct BombSlotRecord {
  vt::Sprite* Sprite = nullptr;
  uint8_t Active = 0;
  int32_t Fuse = 0;
  uint8_t Owner = 0;
};

struct FlameSlotRecord {
  vt::Sprite* Sprite = nullptr;
  int32_t Life = 0;
  uint8_t Owner = 0;
  uint8_t Power = 0;
};

struct CrumbleSlotRecord {
  vt::Sprite* Sprite = nullptr;
  uint8_t Remaining = 0;
  uint8_t Duration = 0;
};

}  // namespace vt
