#include "state/sound_gate.h"

#include <algorithm>

namespace vt {

void SoundGate::FrameBegins(uint32_t frame, bool again) {
  if (inFrame_) FrameEnds();
  inFrame_ = true;
  frame_ = frame;
  Heard& h = Record();
  // A frame not heard at all (long gone, or never run) has nothing to settle with.
  again_ = again && h.known && h.frame == frame;
  if (!again_) {
    h.frame = frame;
    h.known = true;
    h.effects.clear();
    h.music.clear();
  }
  asked_.clear();
  musicAt_ = 0;
  musicDiffers_ = false;
}

void SoundGate::FrameEnds() {
  if (!inFrame_) return;
  inFrame_ = false;
  if (!again_) return;
  again_ = false;
  Heard& h = Record();
  std::vector<int> unmatched = h.effects;
  for (int item : asked_) {
    const auto same = std::find(unmatched.begin(), unmatched.end(), item);
    if (same != unmatched.end()) {
      unmatched.erase(same);  // heard already
    } else {
      device_.PlayEffect(item);  // late, rather than never
      h.effects.push_back(item);
    }
  }
  // Effects of a frame as it did not turn out: cut short, where the device can.
  for (int item : unmatched) {
    device_.StopEffect(item);
    h.effects.erase(std::find(h.effects.begin(), h.effects.end(), item));
  }
}

void SoundGate::Stop() {
  FrameEnds();
  for (Heard& h : heard_) h.known = false;
}

void SoundGate::PlayEffect(int item) {
  if (!inFrame_) return device_.PlayEffect(item);
  if (again_) return asked_.push_back(item);
  Record().effects.push_back(item);
  device_.PlayEffect(item);
}

void SoundGate::Music(const std::string& call) {
  Heard& h = Record();
  if (again_ && !musicDiffers_ && musicAt_ < h.music.size() && h.music[musicAt_] == call) {
    ++musicAt_;
    return;
  }
  if (again_ && !musicDiffers_) {
    musicDiffers_ = true;
    h.music.resize(musicAt_);  // the first run's calls from here on are no longer the frame's
  }
  h.music.push_back(call);
  if (call.empty()) {
    device_.PlayMusic();
  } else {
    device_.OpenMusic(call);
  }
}

void SoundGate::OpenMusic(const std::string& gameName) {
  // A piece without a name is no call the rules make; it is not told apart from play.
  if (!inFrame_ || gameName.empty()) return device_.OpenMusic(gameName);
  Music(gameName);
}

void SoundGate::PlayMusic() {
  if (!inFrame_) return device_.PlayMusic();
  Music(std::string());
}

}  // namespace vt
