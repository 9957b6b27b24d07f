#include "audio/audio.h"

#include <string>

#include "engine/cp1251.h"
#include "engine/files.h"
#include "engine/text_catalogue.h"

namespace vt {

void LoadSoundsAndStartMusic(Game& g) {
  // One missing effect used to cost the whole run its sound and the start-up music; now that
  // file alone is silent and the player hears about it once.
  std::string failures;
  int item = 0;
  for (const char* file : kEffectFiles) {
    const Outcome<> loaded = g.audio.LoadEffect(item, file);
    if (!loaded) {
      if (!failures.empty()) failures += '\n';
      failures += loaded.Failure().message;
    }
    ++item;
  }
  g.audio.InitSound();
  if (!failures.empty()) g.host.ReportError(failures);

  g.MusicFile = "MIDI\\0.mid";
  OpenMusic(g);
  g.audio.PlayMusic();
}

namespace {

void ReportMusicOnce(Game& g, const std::string& piece, const std::string& message) {
  if (g.UnplayableMusic.insert(piece).second) g.host.ReportError(message);
}

}  // namespace

void OpenMusic(Game& g) {
  // A missing or broken piece used to abandon the event that asked for it: a missing
  // MIDI\1.mid kept the first world from starting, and every later try reported it again.
  const Outcome<> opened = g.audio.OpenMusic(g.MusicFile);
  if (!opened) ReportMusicOnce(g, g.MusicFile, opened.Failure().message);
}

void ReportUnplayableMusic(Game& g) {
  for (std::string piece = g.audio.TakeUnplayableMusic(); !piece.empty();
       piece = g.audio.TakeUnplayableMusic()) {
    ReportMusicOnce(g, piece, Tr("Музыку ") + Cp1251ToUtf8(piece) + Tr(" нельзя сыграть."));
  }
}

void ToggleMusic(Game& g) {
  g.audio.SetMusicMuted(!g.audio.MusicMuted());
  g.Settings.MusicOn = !g.audio.MusicMuted();
}

void ApplySoundSettings(AudioDevice& audio, const PlayerSettings& settings) {
  audio.SetMusicVolume(settings.MusicVolume);
  audio.SetEffectsVolume(settings.EffectsVolume);
  audio.SetMusicRepeats(settings.MusicRepeats);
  audio.SetMusicMuted(!settings.MusicOn);
}

void ApplySoundSettings(Game& g) {
  ApplySoundSettings(g.audio, g.Settings);
}

}  // namespace vt
