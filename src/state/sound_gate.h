#pragma once
// Between the rules and the sound device. A network game that guessed another machine's input
// wrong loads an earlier frame and runs the frames since again: what those frames ask of the
// device was heard when they first ran. The gate lets a frame run again be heard only where it
// differs from its first run: an effect asked again is not played twice, one asked only now is
// played late, and one its first run played but the frame as it now stands does not ask is cut
// short. Music asked for as the first run asked is left playing; other music is played at once.
// Outside such frames every call passes straight through.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/host.h"

namespace vt {

class SoundGate : public AudioDevice {
 public:
  explicit SoundGate(AudioDevice& device) : device_(device) {}

  // A frame begins; `again` when it runs again after a wrong guess. Frames are told in the
  // order they run, each first run after every frame before it.
  void FrameBegins(uint32_t frame, bool again);
  // The frame told last is over: a frame run again settles what it asked with its first run.
  void FrameEnds();
  // No more frames are told (a game is over): calls pass straight through.
  void Stop();

  void LoadEffect(int item, const std::string& gameName) override {
    device_.LoadEffect(item, gameName);
  }
  void InitSound() override { device_.InitSound(); }
  void PlayEffect(int item) override;
  void StopEffect(int item) override { device_.StopEffect(item); }
  void OpenMusic(const std::string& gameName) override;
  void PlayMusic() override;
  std::string TakeUnplayableMusic() override { return device_.TakeUnplayableMusic(); }
  void SetMusicMuted(bool muted) override { device_.SetMusicMuted(muted); }
  bool MusicMuted() const override { return device_.MusicMuted(); }
  void SetMusicVolume(int percent) override { device_.SetMusicVolume(percent); }
  void SetEffectsVolume(int percent) override { device_.SetEffectsVolume(percent); }
  void SetMusicRepeats(bool repeats) override { device_.SetMusicRepeats(repeats); }

  // Frames a first run's sounds are remembered for: longer than any guess may reach back.
  static constexpr uint32_t kFramesHeld = 32;

 private:
  // What a frame's first run made heard; a music call is the piece opened, or "" for play.
  struct Heard {
    uint32_t frame = 0;
    bool known = false;
    std::vector<int> effects;
    std::vector<std::string> music;
  };
  // A music call of the frame: passed on unless the frame's first run made the same one at
  // the same place.
  void Music(const std::string& call);
  Heard& Record() { return heard_[frame_ % kFramesHeld]; }

  AudioDevice& device_;
  bool again_ = false;  // the frame told last runs again
  bool inFrame_ = false;
  uint32_t frame_ = 0;
  std::array<Heard, kFramesHeld> heard_;
  std::vector<int> asked_;  // effects the frame running again asks
  size_t musicAt_ = 0;      // music calls of the frame running again so far
  bool musicDiffers_ = false;
};

}  // namespace vt
