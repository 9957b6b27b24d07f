#include "platform/mixer_audio.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "audio/midi_file.h"
#include "engine/files.h"

#ifdef VERTUSHAN_HAVE_MIXER
#include <SDL.h>
#include <SDL_mixer.h>
#endif

namespace vt {

namespace {
// Many bursts can sound at once; beyond this the oldest copy makes way.
constexpr int kChannels = 32;

std::vector<uint8_t> ReadEffectFile(const std::string& gameName) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(gameName, bytes)) {
    throw GameError("Не удалось загрузить звук " + gameName);
  }
  return bytes;
}
}  // namespace

#ifdef VERTUSHAN_HAVE_MIXER

MixerAudio::MixerAudio(std::string soundFont) : soundFont_(std::move(soundFont)) {
  thread_ = std::thread([this] { SoundThread(); });
}

void MixerAudio::SoundThread() {
  OpenDevice();
  ServeMusic();
}

void MixerAudio::OpenDevice() {
  bool open = false;
  int rate = 0, channels = 2;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "vertushan: no sound: %s\n", SDL_GetError());
  } else if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
    std::fprintf(stderr, "vertushan: no sound: %s\n", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    open = true;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(kChannels);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = open;
    channels_ = channels;
    if (open) Mix_Volume(-1, MIX_MAX_VOLUME * effectsPercent_ / 100);
    deviceKnown_ = true;
  }
  wake_.notify_all();
  if (!open) return;
  // Silent until the synthesizer is up; from then on the music is mixed in under the effects.
  Mix_HookMusic(&MixerAudio::MixMusic, this);
  std::string why;
  if (!synth_.Start(soundFont_, rate, &why)) {
    std::fprintf(stderr, "vertushan: no music: %s\n", why.c_str());
  }
}

void MixerAudio::ServeMusic() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!open_) return;
  while (true) {
    wake_.wait(lock, [this] {
      return stop_ || wantedPiece_ != loadedPiece_ || playWanted_ || repeatsChanged_;
    });
    if (stop_) return;
    if (wantedPiece_ != loadedPiece_) {
      const uint64_t piece = wantedPiece_;
      const std::vector<uint8_t> bytes = wantedBytes_;
      const std::string name = wantedName_;
      lock.unlock();
      // Its instruments are read from the soundfont here, before it plays: the device's
      // thread never waits for the disk.
      bool playable = true;
      if (bytes.empty()) {
        synth_.Close();
      } else {
        playable = synth_.Open(bytes, ReadMidiNeeds(bytes));
      }
      lock.lock();
      loadedPiece_ = piece;
      if (!playable) {
        // It passed the file check when it was opened, but the synthesizer cannot play it (or
        // there is none): it stays silent, and the game hears of it.
        std::fprintf(stderr, "vertushan: cannot play %s\n", name.c_str());
        unplayable_.push_back(name);
        if (wantedPiece_ == piece) playWanted_ = false;
      }
      continue;  // a newer piece first; a play asked for meanwhile is for the newest
    }
    if (playWanted_ || repeatsChanged_) {
      const bool play = playWanted_, repeats = repeats_;
      playWanted_ = repeatsChanged_ = false;
      lock.unlock();
      if (play) {
        synth_.Play(repeats);
      } else {
        synth_.SetRepeats(repeats);
      }
      lock.lock();
    }
  }
}

void MixerAudio::MixMusic(void* self, uint8_t* stream, int length) {
  auto* audio = static_cast<MixerAudio*>(self);
  const float level = audio->musicLevel_.load(std::memory_order_relaxed);
  const int channels = audio->channels_;  // set before the hook was, never changed
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int frames = length / (2 * channels);
  if (channels == 2) {
    audio->synth_.Render(out, frames, level);
    return;
  }
  std::vector<int16_t>& stereo = audio->stereo_;
  stereo.resize(static_cast<size_t>(2 * frames));
  audio->synth_.Render(stereo.data(), frames, level);
  for (int f = 0; f < frames; ++f) {
    const int16_t l = stereo[static_cast<size_t>(2 * f)];
    const int16_t r = stereo[static_cast<size_t>(2 * f + 1)];
    int16_t* frame = out + f * channels;
    if (channels == 1) {
      frame[0] = static_cast<int16_t>((l + r) / 2);
      continue;
    }
    frame[0] = l;
    frame[1] = r;
    for (int c = 2; c < channels; ++c) frame[c] = 0;
  }
}

MixerAudio::~MixerAudio() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  if (!open_) return;
  Mix_HookMusic(nullptr, nullptr);  // returns once the device no longer calls MixMusic
  Mix_HaltChannel(-1);
  for (Mix_Chunk* c : chunks_) {
    if (c) Mix_FreeChunk(c);
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::WaitForDevice() {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait(lock, [this] { return deviceKnown_; });
}

bool MixerAudio::Open() {
  WaitForDevice();
  return open_;
}

void MixerAudio::LoadEffect(int item, const std::string& gameName) {
  if (item < 0 || item >= kItems) throw GameError("Нет места для звука " + gameName);
  const std::vector<uint8_t> bytes = ReadEffectFile(gameName);
  // The chunk is made in the device's own format: the first sound waits for the device.
  if (!Open()) return;  // silent run: the file is there, nothing will play it
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  if (!chunk) throw GameError("Не удалось загрузить звук " + gameName + ": " + Mix_GetError());
  if (chunks_[static_cast<size_t>(item)]) Mix_FreeChunk(chunks_[static_cast<size_t>(item)]);
  chunks_[static_cast<size_t>(item)] = chunk;
}

void MixerAudio::InitSound() {
  initialised_ = true;
}

void MixerAudio::PlayEffect(int item) {
  if (!initialised_ || item < 0 || item >= kItems) return;
  Mix_Chunk* chunk = chunks_[static_cast<size_t>(item)];
  if (!chunk) return;  // an effect whose file was missing stays silent (or no device)
  int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel < 0) {
    // Every channel busy: the oldest copy gives way, so the newest burst is always heard.
    const int oldest = Mix_GroupOldest(-1);
    if (oldest >= 0) {
      Mix_HaltChannel(oldest);
      channel = Mix_PlayChannel(oldest, chunk, 0);
    }
  }
  lastChannel_[static_cast<size_t>(item)] = channel;
}

void MixerAudio::StopEffect(int item) {
  if (!initialised_ || item < 0 || item >= kItems) return;
  const int channel = lastChannel_[static_cast<size_t>(item)];
  Mix_Chunk* chunk = chunks_[static_cast<size_t>(item)];
  // Only while that channel still plays this effect: it may have ended and taken another.
  if (channel >= 0 && chunk && Mix_Playing(channel) && Mix_GetChunk(channel) == chunk)
    Mix_HaltChannel(channel);
}

void MixerAudio::OpenMusic(const std::string& gameName) {
  // Checked here, as every device checks it: garbage or a cut file is refused at once.
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadMusicFile(gameName);
  } catch (const GameError&) {
    // Opening closes the piece before: silence follows.
    std::lock_guard<std::mutex> lock(mutex_);
    ++wantedPiece_;
    wantedBytes_.clear();
    wantedName_.clear();
    playWanted_ = false;
    wake_.notify_all();
    throw;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // A new piece, closed: the next play starts it from the beginning.
  ++wantedPiece_;
  wantedBytes_ = std::move(bytes);
  wantedName_ = gameName;
  playWanted_ = false;
  wake_.notify_all();
}

void MixerAudio::PlayMusic() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (wantedBytes_.empty()) return;
  // Still sounding: it goes on. Never started or ended: from the beginning.
  playWanted_ = true;
  wake_.notify_all();
}

std::string MixerAudio::TakeUnplayableMusic() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (unplayable_.empty()) return {};
  std::string name = unplayable_.front();
  unplayable_.pop_front();
  return name;
}

void MixerAudio::UpdateMusicLevel() {
  // F9 silences the piece; it keeps its place meanwhile.
  musicLevel_ = muted_ ? 0.0f : musicPercent_ / 100.0f;
}

void MixerAudio::SetMusicMuted(bool muted) {
  muted_ = muted;
  UpdateMusicLevel();
}

void MixerAudio::SetMusicVolume(int percent) {
  musicPercent_ = percent;
  UpdateMusicLevel();
}

void MixerAudio::SetEffectsVolume(int percent) {
  std::lock_guard<std::mutex> lock(mutex_);
  effectsPercent_ = percent;
  if (deviceKnown_ && open_) Mix_Volume(-1, MIX_MAX_VOLUME * percent / 100);
}

void MixerAudio::SetMusicRepeats(bool repeats) {
  std::lock_guard<std::mutex> lock(mutex_);
  repeats_ = repeats;
  repeatsChanged_ = true;
  wake_.notify_all();
}

#else  // built without SDL2_mixer

MixerAudio::MixerAudio(std::string soundFont) : soundFont_(std::move(soundFont)) {
  std::fprintf(stderr, "vertushan: no sound: built without SDL2_mixer\n");
}
MixerAudio::~MixerAudio() = default;
bool MixerAudio::Open() {
  return false;
}
void MixerAudio::LoadEffect(int, const std::string& gameName) {
  ReadEffectFile(gameName);
}
void MixerAudio::InitSound() {
  initialised_ = true;
}
void MixerAudio::PlayEffect(int) {}
void MixerAudio::StopEffect(int) {}
void MixerAudio::OpenMusic(const std::string& gameName) {
  CheckMusicFile(gameName);
}
void MixerAudio::PlayMusic() {}
std::string MixerAudio::TakeUnplayableMusic() {
  return {};
}
void MixerAudio::SetMusicMuted(bool muted) {
  muted_ = muted;
}
void MixerAudio::SetMusicVolume(int) {}
void MixerAudio::SetEffectsVolume(int) {}
void MixerAudio::SetMusicRepeats(bool) {}

#endif

}  // namespace vt
