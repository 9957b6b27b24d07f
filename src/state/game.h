#pragma once
// All state of one run of the game. Members carry the names the game's rules use; frame
// steps and handlers are free functions taking the Game. A test makes a fresh Game.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/fps_counter.h"
#include "engine/keyboard.h"
#include "engine/picture_list.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/surface.h"
#include "state/dimensions.h"
#include "state/host.h"

namespace vt {

// Screen states.
enum : uint8_t {
  ssMainMenu = 0,
  ssEditor = 1,
  ssAbout = 2,
  ssSettings = 3,
  ssKeyCapture = 4,
  ssSetup = 5,
  ssStory = 6,
  ssPlay = 7,
  ssLevelResult = 8,
  ssSplash = 99,
};
// Game modes.
enum : uint8_t { gmCampaign = 0, gmRandom = 1, gmArcade = 2 };
// Tile codes.
enum : uint8_t { tcEmpty = 0, tcBrick = 1, tcWall = 2 };
// Prize kinds.
enum : uint8_t { pkHealth = 0, pkShield = 1, pkLottery = 2 };
// Key actions.
enum : int { actUp = 0, actDown = 1, actLeft = 2, actRight = 3, actBomb = 4 };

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

class Game {
 public:
  Game(Host& host, AudioDevice& audio);
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Machine services.
  Host& host;
  AudioDevice& audio;

  // Drawing, input and chance.
  Surface BackBuffer{kScreenWidth, kScreenHeight};
  vt::Canvas Canvas{BackBuffer};
  SpriteEngine Sprites;
  KeyboardState Keyboard;
  Rng Random;
  FpsCounter FrameTimer;

  // Image lists.
  PictureList ImageList{"ImageList"};
  PictureList WorldList{"WorldList"};
  PictureList PlayerImageList{"PlayerImageList"};
  PictureList EnemyList{"EnemyList"};
  PictureList Priziklist{"Priziklist"};
  PictureList FinishList{"FinishList"};

  // Character records.
  TPlayerStack PlayerStack;  // players.dat
  TPlayerStack EnemyStack;   // enemy.dat

  // Shell state.
  uint8_t ScreenState = 0;
  uint8_t GameMode = gmCampaign;
  int32_t LevelNumber = 0;
  int32_t WorldIndex = 0;
  int32_t FrameCounter = 0;
  int32_t FramesPerSecond = 0;
  uint8_t PlayedSinceActivation = 0;
  bool Activated = false;  // the activation handler has run
  uint8_t MouseHeld = 0;
  uint8_t MouseNotLeft = 0;
  std::array<int32_t, kKeyBindingCount> KeyBindings{};
  uint8_t WorldsCount = 0;

  // Arena.
  std::array<uint8_t, kArenaBytes> ArenaMap{};

  // Play pools.
  std::array<PlayerSlotRecord, kPlayerSlots> PlayerSlot{};
  std::array<EnemySlotRecord, kEnemySlots> EnemySlot{};
  std::array<BombSlotRecord, kBombSlots> BombSlot{};
  std::array<FlameSlotRecord, kFlameSlots> FlameSlot{};
  std::array<CrumbleSlotRecord, kCrumbleSlots> CrumbleSlot{};
  uint8_t PrizePresent = 0;
  uint8_t PrizeKind = pkHealth;
  uint8_t PrizeAnimCounter = 0;
  int32_t GateAnimCounter = 0;

  // Screens.
  int32_t HoveredItem = 0;
  std::array<int32_t, kScrollLines> ScrollLineY{};
  std::vector<std::string> StoryLines;  // Windows-1251
  std::array<uint8_t, kDecorCount> DecorPhase{};
  uint8_t CapturePlayer = 0;
  uint8_t CaptureAction = 0;

  // Editor.
  uint8_t EditorPrompt = 0;
  std::string EditorFileName;
  uint8_t TypingDelay = 0;

  // Audio.
  std::string MusicFile;
  std::set<std::string> UnplayableMusic;  // pieces reported this run; never reported again

  // The sprite catalogue (created by StartUp, owned by Sprites).
  Sprite* PointerSprite = nullptr;
  Sprite* TilePreview = nullptr;
  Sprite* GateSprite = nullptr;
  Sprite* PrizeSprite = nullptr;
  Sprite* ModeButton = nullptr;
  Sprite* StartButton = nullptr;
  Sprite* ArenaSprite = nullptr;
  std::array<Sprite*, 6> MenuButtons{};  // 1..5; entry 0 unused
  Sprite* LogoSprite = nullptr;
  std::array<Sprite*, 20> KeyButtons{};            // player * 5 + action
  std::array<Sprite*, kPlayerSlots> PadButtons{};  // under each player's key buttons
  std::array<Sprite*, kDecorCount> FallingDecor{};
  // Arena top: the ArenaSprite's Y.
  double ArenaTop() const { return ArenaSprite ? ArenaSprite->Y : 0.0; }
};

// Seeds the generator from the host's clock.
void Randomize(Game& g);

}  // namespace vt
