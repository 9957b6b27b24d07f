#pragma once
// A replay shown in the window at the game's own speed. What led up to the replay's game (the
// menus before it) runs first as fast as it can, unseen and unheard. Space pauses, the right
// arrow switches between four times and normal speed, Escape stops; F10 to F12 act as ever.
#include <SDL.h>

#include <string>

#include "platform/presenter.h"
#include "platform/sdl_host.h"
#include "replay/playback.h"
#include "state/host.h"

namespace vt {

// Effects are let through or not: the fast run before the shown game is silent.
class HushableAudio : public AudioDevice {
 public:
  explicit HushableAudio(AudioDevice& device) : device_(device) {}
  bool hushed = false;

  Outcome<> LoadEffect(int item, const std::string& name) override {
    return device_.LoadEffect(item, name);
  }
  void InitSound() override { device_.InitSound(); }
  void PlayEffect(int item) override {
    if (!hushed) device_.PlayEffect(item);
  }
  Outcome<> OpenMusic(const std::string& name) override { return device_.OpenMusic(name); }
  void PlayMusic() override { device_.PlayMusic(); }
  std::string TakeUnplayableMusic() override { return device_.TakeUnplayableMusic(); }
  void SetMusicMuted(bool muted) override { device_.SetMusicMuted(muted); }
  bool MusicMuted() const override { return device_.MusicMuted(); }
  // The levels and the repeats are the player's own, not the replayed game's: a replay that
  // visits the options changes nothing he hears afterwards (AudioDevice's do-nothing ones).

 private:
  AudioDevice& device_;
};

class PlaybackLoop {
 public:
  PlaybackLoop(SDL_Window* window, SdlHost& host, replay::Playback& playback,
               replay::GameCalls& calls, HushableAudio& audio, TextRenderer* text)
      : window_(window),
        presenter_(window),
        host_(host),
        playback_(playback),
        calls_(calls),
        audio_(audio),
        text_(text) {}

  enum class Outcome {
    Ended,      // played to its end, or stopped with Escape
    OutOfStep,  // the game went another way than recorded (a message has been posted)
    Failed,     // start-up failed (a message has been posted)
    Quit,       // the window was closed
  };
  Outcome Run();

 private:
  void Present();
  void ShowTitle();
  // Runs calls until one frame has run; false when the playback has to stop.
  bool PlayFrame();

  SDL_Window* window_;
  Presenter presenter_;
  SdlHost& host_;
  replay::Playback& playback_;
  replay::GameCalls& calls_;
  HushableAudio& audio_;
  TextRenderer* text_;
  bool paused_ = false;
  bool fast_ = false;
  bool presented_ = false;
  Outcome outcome_ = Outcome::Ended;
};

}  // namespace vt
