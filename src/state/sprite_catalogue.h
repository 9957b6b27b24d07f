#pragma once
// The sprite catalogue: the named sprites of the store, made once by start-up in a fixed
// order and never freed. Earlier sprites lie on top of later ones. The pools' figures are
// linked from their records (state/records.h).
#include <array>

#include "engine/sprite.h"
#include "state/dimensions.h"

namespace vt {

struct SpriteCatalogue {
  // Over everything else: the setup screen's person / computer buttons (shown on that screen
  // only), its battle buttons, the options screen's buttons (its five values, then «Назад»)
  // and the menu's sixth item, «Параметры».
  std::array<Sprite*, kPlayerSlots> ComputerButtons{};
  std::array<Sprite*, kBattleButtons> BattleButtons{};
  std::array<Sprite*, kOptionButtons> OptionButtons{};
  Sprite* OptionsButton = nullptr;

  Sprite* PointerSprite = nullptr;
  Sprite* TilePreview = nullptr;
  Sprite* GateSprite = nullptr;
  Sprite* PrizeSprite = nullptr;
  Sprite* ModeButton = nullptr;
  Sprite* StartButton = nullptr;
  Sprite* ArenaSprite = nullptr;
  std::array<Sprite*, 6> MenuButtons{};  // 1..5; entry 0 unused
  Sprite* LogoSprite = nullptr;
  std::array<Sprite*, kKeyBindingCount> KeyButtons{};  // KeyBindingIndex(player, action)
  std::array<Sprite*, kDecorCount> FallingDecor{};

  // Arena top: the ArenaSprite's Y.
  double ArenaTop() const { return ArenaSprite ? ArenaSprite->Y : 0.0; }
};

}  // namespace vt
