#include "platform/mixer_audio.h"

#include <cstdio>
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
// Effects play at full volume; the music sits below them so a burst is always heard over it.
constexpr int kMusicVolume = 80;  // of 128

std::vector<uint8_t> ReadEffectFile(const std::string& gameName) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(gameName, bytes)) {
    throw GameError("Не удалось загрузить звук " + gameName);
  }
  return bytes;
}
}  // namespace

#ifdef VERTUSHAN_HAVE_MIXER

MixerAudio::MixerAudio(const std::string& soundFont) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "vertushan: no sound: %s\n", SDL_GetError());
    return;
  }
  // FluidSynth with the GM soundfont plays our MIDI; the built-in Timidity would need its own
  // patch set, so keep it from claiming the files.
  Mix_SetSoundFonts(soundFont.c_str());
  Mix_SetTimidityCfg("/nonexistent/timidity.cfg");
  Mix_Init(MIX_INIT_MID);
  if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
    std::fprintf(stderr, "vertushan: no sound: %s\n", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
  Mix_VolumeMusic(kMusicVolume);
  loader_ = std::thread([this] { LoadMusicLoop(); });
}

void MixerAudio::LoadMusicLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] {
      return stopLoader_ || (!wantedPath_.empty() && wantedPath_ != musicPath_);
    });
    if (stopLoader_) return;
    const std::string path = wantedPath_;
    const std::string name = wantedName_;
    lock.unlock();
    Mix_Music* loaded = Mix_LoadMUS(path.c_str());
    lock.lock();
    if (!loaded) {
      // It passed the file check when it was opened, but the mixer cannot decode it: it stays
      // silent, and the game hears of it (it used to go to stderr only).
      std::fprintf(stderr, "vertushan: cannot play %s: %s\n", path.c_str(), Mix_GetError());
      unplayable_.push_back(name);
      Mix_HaltMusic();
      if (music_) Mix_FreeMusic(music_);
      music_ = nullptr;
      musicPath_ = path;  // not tried again until another piece is opened
      playWanted_ = false;
      continue;
    }
    if (path != wantedPath_) {  // another piece was opened meanwhile
      Mix_FreeMusic(loaded);
      continue;
    }
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = loaded;
    musicPath_ = path;
    if (playWanted_) {
      playWanted_ = false;
      Mix_PlayMusic(music_, repeats_ ? -1 : 1);
    }
  }
}

MixerAudio::~MixerAudio() {
  if (!open_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopLoader_ = true;
  }
  wake_.notify_one();
  if (loader_.joinable()) loader_.join();
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  for (Mix_Chunk* c : chunks_) {
    if (c) Mix_FreeChunk(c);
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::LoadEffect(int item, const std::string& gameName) {
  if (item < 0 || item >= kItems) throw GameError("Нет места для звука " + gameName);
  const std::vector<uint8_t> bytes = ReadEffectFile(gameName);
  if (!open_) return;  // silent run: the file is there, nothing will play it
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
  if (!open_ || !initialised_ || item < 0 || item >= kItems) return;
  Mix_Chunk* chunk = chunks_[static_cast<size_t>(item)];
  if (!chunk) return;  // an effect whose file was missing stays silent
  if (Mix_PlayChannel(-1, chunk, 0) < 0) {
    // Every channel busy: the oldest copy gives way, so the newest burst is always heard.
    const int oldest = Mix_GroupOldest(-1);
    if (oldest >= 0) {
      Mix_HaltChannel(oldest);
      Mix_PlayChannel(oldest, chunk, 0);
    }
  }
}

void MixerAudio::OpenMusic(const std::string& gameName) {
  // Checked here, as every device checks it: garbage or a cut file used to be taken, then
  // fail silently in the loader (or play nothing) and never be reported.
  try {
    CheckMusicFile(gameName);
  } catch (const GameError&) {
    if (open_) {
      // Opening closes the piece before: the one asked for is not there, so silence follows.
      std::lock_guard<std::mutex> lock(mutex_);
      Mix_HaltMusic();
      playWanted_ = false;
      wantedPath_.clear();
      wantedName_.clear();
    }
    throw;
  }
  if (!open_) return;
  const std::string path = ResolvePath(gameName);
  std::lock_guard<std::mutex> lock(mutex_);
  Mix_HaltMusic();  // closed: the next play starts from the beginning
  playWanted_ = false;
  wantedPath_ = path;
  wantedName_ = gameName;
  // The piece already loaded (a new game opens it twice) only needs to go back to its start.
  if (!(music_ && musicPath_ == path)) wake_.notify_one();
}

void MixerAudio::PlayMusic() {
  if (!open_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (wantedPath_.empty()) return;
  if (musicPath_ != wantedPath_) {
    playWanted_ = true;  // still loading: it starts as soon as it is in
    return;
  }
  // Still sounding: it goes on where it is. Never started or ended: from the beginning, once.
  if (music_ && !Mix_PlayingMusic()) Mix_PlayMusic(music_, repeats_ ? -1 : 1);
}

std::string MixerAudio::TakeUnplayableMusic() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (unplayable_.empty()) return {};
  std::string name = unplayable_.front();
  unplayable_.pop_front();
  return name;
}

void MixerAudio::SetMusicMuted(bool muted) {
  muted_ = muted;
  if (open_) Mix_VolumeMusic(muted ? 0 : kMusicVolume * musicPercent_ / 100);
}

void MixerAudio::SetMusicVolume(int percent) {
  musicPercent_ = percent;
  SetMusicMuted(muted_);
}

void MixerAudio::SetEffectsVolume(int percent) {
  if (open_) Mix_Volume(-1, MIX_MAX_VOLUME * percent / 100);
}

void MixerAudio::SetMusicRepeats(bool repeats) {
  std::lock_guard<std::mutex> lock(mutex_);
  repeats_ = repeats;
}

#else  // built without SDL2_mixer

MixerAudio::MixerAudio(const std::string&) {
  std::fprintf(stderr, "vertushan: no sound: built without SDL2_mixer\n");
}
MixerAudio::~MixerAudio() = default;
void MixerAudio::LoadEffect(int, const std::string& gameName) {
  ReadEffectFile(gameName);
}
void MixerAudio::InitSound() {
  initialised_ = true;
}
void MixerAudio::PlayEffect(int) {}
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
