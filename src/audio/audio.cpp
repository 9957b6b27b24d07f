#include "audio/audio.h"

#include <string>

#include "engine/files.h"

namespace vt {

void LoadSoundsAndStartMusic(Game& g) {
  // One missing effect used to cost the whole run its sound and the start-up music; now that
  // file alone is silent and the player hears about it once.
  std::string failures;
  int item = 0;
  for (const char* file : kEffectFiles) {
    try {
      g.audio.LoadEffect(item, file);
    } catch (const GameError& e) {
      if (!failures.empty()) failures += '\n';
      failures += e.what();
    }
    ++item;
  }
  g.audio.InitSound();
  if (!failures.empty()) g.host.ReportError(failures);

  g.MusicFile = "MIDI\\0.mid";
  g.audio.OpenMusic(g.MusicFile);
  g.audio.PlayMusic();
}

void ToggleMusic(Game& g) {
  g.audio.SetMusicMuted(!g.audio.MusicMuted());
}

}  // namespace vt
