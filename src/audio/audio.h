#pragma once
// The game's side of sound: loading the effects at activation, the start-up piece, F9.
#include "state/game.h"

namespace vt {

// WaveList items in the order they are loaded; the item number is the index.
inline constexpr const char* kEffectFiles[] = {
    "sound\\clik.wav",     "sound\\explode1.wav", "sound\\explode2.wav", "sound\\explode3.wav",
    "sound\\monster1.wav", "sound\\monster2.wav", "sound\\monster3.wav"};

// Activation: loads items 0..6, initialises the sound device, then opens and plays
// "MIDI\0.mid". Effects that cannot be loaded are reported together, once, and the rest of the
// sound still works; so does a start-up piece that cannot be opened (OpenMusic).
void LoadSoundsAndStartMusic(Game& g);

// Opens MusicFile. A piece that is missing or cannot be played is reported once per run and the
// event goes on without it: music is never a reason not to play.
void OpenMusic(Game& g);

// Pieces the device found unplayable only while loading them, after they were opened: each
// reported once per run, like the others. Called every frame.
void ReportUnplayableMusic(Game& g);

// F9: music off, or back on. The piece keeps its place while it is silent. The settings
// follow, so the options screen shows the state and keeps it.
void ToggleMusic(Game& g);

// Hands the player's settings (levels, repeats, F9) to the sound device.
void ApplySoundSettings(AudioDevice& audio, const PlayerSettings& settings);
void ApplySoundSettings(Game& g);  // g.Settings to g.audio

}  // namespace vt
