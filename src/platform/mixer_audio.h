#pragma once
// The sound device: effects and MIDI music through SDL2_mixer, MIDI rendered by FluidSynth with
// the General MIDI soundfont. Without an audio device (or without SDL2_mixer at build time) the
// game runs silent; that is said once on stderr and every request is accepted.
#include <array>
#include <string>

#include "app/host.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace vt {

class MixerAudio : public AudioDevice {
 public:
  // Opens the audio device (44100 Hz, 16-bit stereo). `soundFont` is the GM soundfont file.
  explicit MixerAudio(const std::string& soundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2");
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  void LoadEffect(int item, const std::string& gameName) override;
  void InitSound() override;
  void PlayEffect(int item) override;
  void OpenMusic(const std::string& gameName) override;
  void PlayMusic() override;
  void SetMusicMuted(bool muted) override;
  bool MusicMuted() const override { return muted_; }

  // False when no device could be opened: nothing is heard.
  bool Open() const { return open_; }

 private:
  static constexpr int kItems = 16;
  bool open_ = false;
  bool initialised_ = false;
  bool muted_ = false;
  std::array<Mix_Chunk*, kItems> chunks_{};
  Mix_Music* music_ = nullptr;
  std::string musicPath_;  // the file music_ was loaded from
};

}  // namespace vt
