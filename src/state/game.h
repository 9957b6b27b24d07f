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
#include <set>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/fps_counter.h"
#include "engine/keyboard.h"
#include "engine/picture_list.h"
#include "engine/sprite.h"
#include "engine/surface.h"
#include "state/comfort_state.h"
#include "state/demo_pace.h"
#include "state/dimensions.h"
#include "state/game_state.h"
#include "state/host.h"
#include "state/network_screen.h"
#include "state/player_settings.h"
#include "state/sound_gate.h"
#include "state/sprite_catalogue.h"

namespace vt {

class Game : public GameState, public SpriteCatalogue {
 public:
  Game(Host& h, AudioDevice& a) : host(h), Sound(a), audio(Sound) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Machine services. The rules ask for sounds through `audio`, which is the gate before the
  // device: frames a network game runs again are not heard twice (state/sound_gate.h).
  Host& host;
  SoundGate Sound;
  AudioDevice& audio;

  // The player's settings, read by the program before the game starts (the defaults in the
  // headless runner and the tests); the options screen changes them. No rule reads them.
  PlayerSettings Settings;
  // What the comforts keep between frames (used only while they are on).
  ComfortState Comfort;

  // Drawing and input of the frame. The frame rate is the machine's: it is drawn, never
  // used by a rule.
  Surface BackBuffer{kScreenWidth, kScreenHeight};
  vt::Canvas Canvas{BackBuffer};
  KeyboardState Keyboard;
  // The keys pressed since the previous frame, in order, for the typed fields.
  KeyPresses KeysPressed;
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

  // A game of computer players alone clicking itself on (app/demo.h).
  DemoPace Demo;

  // The pieces of music this machine's sound device could not play, each reported once. The
  // device's, not the rules': another machine, or this one without sound, plays the same game.
  std::set<std::string> UnplayableMusic;

  // The network screen («Сеть», from the setup screen): machine side, not play state.
  NetworkScreen Network;

  // Every sprite of the run; their values are part of the play state.
  SpriteEngine Sprites;
  // The arena the setup screen shows in small: the cells of campaign arena
  // BattlePreviewArena (-1 none read yet), read again only when the choice changes.
  std::array<Tile, kArenaBytes> BattlePreview{};
  int BattlePreviewArena = -1;
  bool BattlePreviewRead = false;
  // The player's own arenas (drawn in the editor) the battle offers after the campaign's, by
  // name: Battle.Arena kBattleArenas + 1 + i is OwnArenas[i]. Read again at each click of the
  // arena button, so the list shown is the one played.
  std::vector<std::string> OwnArenas;
  // The editor's question before a save replaces an arena that is there, and «Сохранено»
  // after a save. Machine side: whether a file is there is the disk's, not the game's, so a
  // replay (whose saves are withheld, the files left as they are now) plays the same state
  // whatever it finds.
  struct EditorSaving {
    std::string askFile;         // the level file asked about; "" when nothing is asked
    std::vector<uint8_t> image;  // what would be written there
    bool enterReleased = false;  // the Enter that asked has been let go
    int savedFrames = 0;         // frames «Сохранено» still shows for
  } Saving;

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
