#pragma once
// One run of the game. Frame steps and handlers are free functions taking the Game, and a
// test makes a fresh one. Its members carry the names the game's rules use, whichever of its
// three parts holds them:
//   GameState       the rule state, plain values (state/game_state.h);
//   SpriteCatalogue the named sprites of the store (state/sprite_catalogue.h);
//   the machine side, here: the host and the sound device, the back buffer and its text
//   canvas, the keyboard of the current frame, the frame-rate counter, the sprite store and
//   the pictures.
#include <array>
#include <cstdint>

#include "engine/canvas.h"
#include "engine/fps_counter.h"
#include "engine/keyboard.h"
#include "engine/picture_list.h"
#include "engine/sprite.h"
#include "engine/surface.h"
#include "state/dimensions.h"
#include "state/game_state.h"
#include "state/host.h"
#include "state/network_screen.h"
#include "state/player_settings.h"
#include "state/sprite_catalogue.h"

namespace vt {

class Game : public GameState, public SpriteCatalogue {
 public:
  Game(Host& h, AudioDevice& a) : host(h), audio(a) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Machine services.
  Host& host;
  AudioDevice& audio;

  // The player's settings, read by the program before the game starts (the defaults in the
  // headless runner and the tests); the options screen changes them. No rule reads them.
  PlayerSettings Settings;

  // Drawing and input of the frame. The frame rate is the machine's: it is drawn, never
  // used by a rule.
  Surface BackBuffer{kScreenWidth, kScreenHeight};
  vt::Canvas Canvas{BackBuffer};
  KeyboardState Keyboard;
  FpsCounter FrameTimer;
  int32_t FramesPerSecond = 0;
  // Off: frames run their rules without making a picture. No rule reads a pixel, so the
  // state stays the same as a drawn run's.
  bool DrawPictures = true;

  // Slots steered by something other than this machine's keys (a computer player, a peer
  // over the network): bit p set means PlayerSlot[p] obeys DrivenActions[p] this frame, one
  // bit per action (1 << actUp ... 1 << actBomb), and not its bound keys. Whoever drives a
  // slot fills it before the players' update; a game where nobody does reads the keys alone.
  uint8_t DrivenSlots = 0;
  std::array<uint8_t, kPlayerSlots> DrivenActions{};

  // The network screen («Сеть», from the setup screen): machine side, not play state.
  NetworkScreen Network;

  // Every sprite of the run; their values are part of the play state.
  SpriteEngine Sprites;
  // The menu's sixth item, «Параметры», and the options screen's buttons (its five values,
  // then «Назад»). Drawn over the store's sprites, and kept out of the store and the play
  // state: no rule of play reads them, and games hash as they did before the options were.
  Sprite OptionsButton;
  std::array<Sprite, kOptionButtons> OptionButtons;
  // The setup screen's battle buttons (the arena, the rounds to win, the teams), shown in
  // the battle mode only; kept out of the store like the options' buttons: their places
  // follow the mode button and their pictures the pointer.
  std::array<Sprite, kBattleButtons> BattleButtons;
  // The arena the setup screen shows in small: the cells of campaign arena
  // BattlePreviewArena (-1 none read yet), read again only when the choice changes.
  std::array<Tile, kArenaBytes> BattlePreview{};
  int BattlePreviewArena = -1;
  bool BattlePreviewRead = false;
  // The setup screen's buttons under the panels, choosing a person or a computer player for
  // each slot. Outside the store for the same reason as the options' sprites.
  std::array<Sprite, kPlayerSlots> ComputerButtons;

  // Image lists, loaded at start-up.
  PictureList ImageList{"ImageList"};
  PictureList WorldList{"WorldList"};
  PictureList PlayerImageList{"PlayerImageList"};
  PictureList EnemyList{"EnemyList"};
  PictureList Priziklist{"Priziklist"};
  PictureList FinishList{"FinishList"};
  // The battle's pick-ups, drawn by the play frame (no sprite shows them, so they stay out of
  // the play state's sprites); loaded when the first battle starts.
  PictureList BattleList{"BattleList"};
  bool BattleContentLoaded = false;
};

// Seeds the generator from the host's clock.
void Randomize(Game& g);

}  // namespace vt
