#pragma once
// The sound device: effects through SDL2_mixer, MIDI music through one FluidSynth synthesizer
// fed into the mixer. Without an audio device (or without SDL2_mixer at build time) the game
// runs silent; that is said once on stderr and every request is accepted.
//
// Opening the device (and, where there is no sound card, finding that out) takes a good part
// of a second's tenth, and loading the soundfont more: both happen on the device's own
// thread, started with the object, so the window and the first frame never wait for them. The
// effects wait for the device when they are loaded (activation); the music is handed to the
// thread and starts when it is ready.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/midi_synth.h"
#include "state/host.h"

struct Mix_Chunk;

namespace vt {

class MixerAudio : public AudioDevice {
 public:
  // Starts opening the audio device (22050 Hz, 16-bit stereo: the synthesizer at 44100 Hz
  // alone would cost more than the whole game) and then the synthesizer with `soundFont`, the
  // General MIDI soundfont.
  explicit MixerAudio(std::string soundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2");
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  void LoadEffect(int item, const std::string& gameName) override;
  void InitSound() override;
  void PlayEffect(int item) override;
  void StopEffect(int item) override;
  void OpenMusic(const std::string& gameName) override;
  void PlayMusic() override;
  std::string TakeUnplayableMusic() override;
  void SetMusicMuted(bool muted) override;
  bool MusicMuted() const override { return muted_; }
  void SetMusicVolume(int percent) override;
  void SetEffectsVolume(int percent) override;
  void SetMusicRepeats(bool repeats) override;

  // False when no device could be opened: nothing is heard. Waits for the opening.
  bool Open();

 private:
  static constexpr int kItems = 16;

  // The device's thread: opens the device, starts the synthesizer, then carries out the
  // music requests below until the object goes.
  void SoundThread();
  void OpenDevice();
  void ServeMusic();
  void WaitForDevice();
  void UpdateMusicLevel();
  static void MixMusic(void* self, uint8_t* stream, int length);

  std::string soundFont_;
  MidiSynth synth_;

  // Guards everything below that the game thread and the device's thread share.
  std::mutex mutex_;
  std::condition_variable wake_;
  bool deviceKnown_ = false;  // the opening is over, open_ says how
  bool open_ = false;
  int channels_ = 2;  // of the device, for MixMusic
  bool stop_ = false;
  int effectsPercent_ = 100;

  // Music requests: each OpenMusic is a new piece (empty bytes: none), carried out in order.
  uint64_t wantedPiece_ = 0, loadedPiece_ = 0;
  std::vector<uint8_t> wantedBytes_;
  std::string wantedName_;  // its game name, for the report when it cannot be played
  bool playWanted_ = false;
  bool repeats_ = false, repeatsChanged_ = false;
  std::deque<std::string> unplayable_;  // game names of pieces the synthesizer refused

  // Read by MixMusic on the device's thread.
  std::atomic<float> musicLevel_{1.0f};
  std::vector<int16_t> stereo_;  // MixMusic's own, for devices of other than two channels

  // The game thread's own.
  bool initialised_ = false;
  bool muted_ = false;
  int musicPercent_ = 100;
  std::array<Mix_Chunk*, kItems> chunks_{};
  std::array<int, kItems> lastChannel_{};  // where each effect was played last

  std::thread thread_;
};

}  // namespace vt
