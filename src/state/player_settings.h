#pragma once
// The player's settings: how loud, whether the music comes round again, how the game starts.
// Kept in the settings file (data/settings.h); the options screen changes them.
#include <string>

namespace vt {

struct PlayerSettings {
  // Percent of the game's own levels (the music sits below the effects, as it always did).
  int MusicVolume = 100;
  int EffectsVolume = 100;
  // A piece starts again when it ends. Off by default: each piece plays once, as the game
  // always did, until the player asks for more.
  bool MusicRepeats = false;
  bool FullScreen = true;  // how the game starts; F11 still switches while it runs
  bool MusicOn = true;     // F9
  // Comforts a player of today expects and the game as it was made lacks (key names, a way
  // out of key capture, players counted from 1, a retry ...; see docs/quirks.md). Off by
  // default: the game then looks and plays exactly as it always did.
  bool Comforts = false;
  // The language of the game's texts, "ru" or "en"; empty until the player chooses one on the
  // options screen, and the desktop's language is followed (app/language.h).
  std::string Language;
  // The room server's "HOST[:PORT]" for games over the internet (net/room_client.h); empty
  // until the player gives one: there is no public server to name by default.
  std::string Server;
};

}  // namespace vt
