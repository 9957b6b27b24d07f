#pragma once
// The sound device: effects and MIDI music through SDL2_mixer, MIDI rendered by FluidSynth with
// the General MIDI soundfont. Without an audio device (or without SDL2_mixer at build time) the
// game runs silent; that is said once on stderr and every request is accepted.
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "state/host.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace vt {

class MixerAudio : public AudioDevice {
 public:
  // Opens the audio device (22050 Hz, 16-bit stereo: the MIDI synthesiser at 44100 Hz alone
  // would cost more than the whole game). `soundFont` is the GM soundfont file.
  explicit MixerAudio(const std::string& soundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2");
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  void LoadEffect(int item, const std::string& gameName) override;
  void InitSound() override;
  void PlayEffect(int item) override;
  void OpenMusic(const std::string& gameName) override;
  void PlayMusic() override;
  std::string TakeUnplayableMusic() override;
  void SetMusicMuted(bool muted) override;
  bool MusicMuted() const override { return muted_; }
  void SetMusicVolume(int percent) override;
  void SetEffectsVolume(int percent) override;
  void SetMusicRepeats(bool repeats) override;

  // False when no device could be opened: nothing is heard.
  bool Open() const { return open_; }

 private:
  static constexpr int kItems = 16;
  bool open_ = false;
  bool initialised_ = false;
  bool muted_ = false;
  int musicPercent_ = 100;
  bool repeats_ = false;
  std::array<Mix_Chunk*, kItems> chunks_{};
  void LoadMusicLoop();

  // Loading a MIDI piece loads the whole soundfont (a third of a second or more), so pieces
  // are loaded by a thread of their own and the game never waits. Everything below is
  // guarded by mutex_; the SDL_mixer music calls are made under it from either thread.
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopLoader_ = false;
  std::string wantedPath_;              // the piece last opened
  std::string wantedName_;              // its game name, for the report when it cannot be loaded
  std::deque<std::string> unplayable_;  // game names of pieces that failed to load
  bool playWanted_ = false;             // asked to play before it finished loading
  Mix_Music* music_ = nullptr;
  std::string musicPath_;  // the file music_ was loaded from
  std::thread loader_;
};

}  // namespace vt
