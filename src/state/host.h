#pragma once
// What the game asks of the machine it runs on. The platform layer implements it for a real
// window; the headless runner and the tests implement it with recording stand-ins.
#include <cstdint>
#include <string>

namespace vt {

class Host {
 public:
  virtual ~Host() = default;
  // Milliseconds of the clock used to seed the random generator (never used for timing).
  virtual uint64_t ClockMs() = 0;
  // Closes the main window, which ends the program after the current event.
  virtual void CloseMainWindow() = 0;
  // Switches between full screen and a window.
  virtual void ToggleFullScreen() = 0;
  // Shows an error to the player (UTF-8). The event that raised it has been abandoned.
  virtual void ReportError(const std::string& message) = 0;
};

// Sound effects (WaveList) and the music player.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Loads WaveList item `item` from a game file name; throws GameError when it cannot.
  virtual void LoadEffect(int item, const std::string& gameName) = 0;
  virtual void InitSound() = 0;
  virtual void PlayEffect(int item) = 0;
  // Cuts short the copy of effect `item` played last, if it still sounds: the effect of a
  // frame that a network game ran again and found otherwise. A device that cannot lets it end.
  virtual void StopEffect(int) {}
  // Opens a MIDI file (closing the previous piece); throws GameError when it cannot.
  virtual void OpenMusic(const std::string& gameName) = 0;
  // Plays from the current position (from the start when at the end); returns at once.
  virtual void PlayMusic() = 0;
  // A device that loads pieces in the background may find one unplayable after OpenMusic has
  // returned: the game name of such a piece, each failed load once; "" when there is none.
  virtual std::string TakeUnplayableMusic() { return {}; }
  // F9: silences the music or brings it back; the piece keeps running meanwhile.
  virtual void SetMusicMuted(bool) {}
  virtual bool MusicMuted() const { return false; }
  // The player's levels in percent of the game's own (100: as the game has always sounded).
  virtual void SetMusicVolume(int) {}
  virtual void SetEffectsVolume(int) {}
  // Whether a piece starts again when it ends; the game's pieces play once unless asked.
  virtual void SetMusicRepeats(bool) {}
};

}  // namespace vt
