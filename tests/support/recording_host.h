#pragma once
// Stand-ins for the machine that do nothing but remember what they were asked.
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/files.h"
#include "state/host.h"

namespace vt {

// Stand-ins that do nothing but remember what they were asked.
class RecordingHost : public Host {
 public:
  uint64_t ClockMs() override { return clockMs; }
  void CloseMainWindow() override { closeRequested = true; }
  void ToggleFullScreen() override { fullScreenToggles++; }
  void ReportError(const std::string& message) override { errors.push_back(message); }

  uint64_t clockMs = 0;
  bool closeRequested = false;
  int fullScreenToggles = 0;
  std::vector<std::string> errors;
};

class RecordingAudio : public AudioDevice {
 public:
  Outcome<> LoadEffect(int, const std::string& gameName) override {
    loaded.push_back(gameName);
    return {};
  }
  void InitSound() override { initialised = true; }
  void PlayEffect(int item) override { effects.push_back(item); }
  // A piece named in `unplayable` is refused as a device refuses a missing or broken file.
  Outcome<> OpenMusic(const std::string& gameName) override {
    if (unplayable.count(gameName)) return Fail("Не удалось открыть музыку " + gameName);
    opened.push_back(gameName);
    return {};
  }
  void PlayMusic() override { plays++; }
  // Hands out `lateFailures` one by one, as a device that loads in the background would.
  std::string TakeUnplayableMusic() override {
    if (lateFailures.empty()) return {};
    std::string piece = lateFailures.front();
    lateFailures.pop_front();
    return piece;
  }
  void SetMusicMuted(bool muted) override { musicMuted = muted; }
  bool MusicMuted() const override { return musicMuted; }
  void SetMusicVolume(int percent) override { musicVolume = percent; }
  void SetEffectsVolume(int percent) override { effectsVolume = percent; }
  void SetMusicRepeats(bool repeats) override { musicRepeats = repeats; }

  bool initialised = false;
  bool musicMuted = false;
  int musicVolume = 100;
  int effectsVolume = 100;
  bool musicRepeats = false;
  std::vector<std::string> loaded;
  std::vector<int> effects;
  std::vector<std::string> opened;
  int plays = 0;
  std::set<std::string> unplayable;
  std::deque<std::string> lateFailures;
};

}  // namespace vt
