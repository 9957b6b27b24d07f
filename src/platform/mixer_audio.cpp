#include "platform/mixer_audio.h"

#include <cstdio>
#include <vector>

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
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    std::fprintf(stderr, "vertushan: no sound: %s\n", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
  Mix_VolumeMusic(kMusicVolume);
}

MixerAudio::~MixerAudio() {
  if (!open_) return;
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
  if (!FileExists(gameName)) throw GameError("Не удалось открыть музыку " + gameName);
  if (!open_) return;
  Mix_HaltMusic();  // closed: the next play starts from the beginning
  const std::string path = ResolvePath(gameName);
  // Loading a piece reloads the whole soundfont (a noticeable pause), and a new game opens
  // the same piece twice; the piece already loaded only needs to go back to its start.
  if (music_ && path == musicPath_) return;
  if (music_) Mix_FreeMusic(music_);
  musicPath_.clear();
  music_ = Mix_LoadMUS(path.c_str());
  if (!music_) throw GameError("Не удалось открыть музыку " + gameName + ": " + Mix_GetError());
  musicPath_ = path;
}

void MixerAudio::PlayMusic() {
  if (!open_ || !music_) return;
  // Still sounding: it goes on where it is. Never started or ended: from the beginning, once.
  if (Mix_PlayingMusic()) return;
  Mix_PlayMusic(music_, 1);
}

void MixerAudio::SetMusicMuted(bool muted) {
  muted_ = muted;
  if (open_) Mix_VolumeMusic(muted ? 0 : kMusicVolume);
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
  if (!FileExists(gameName)) throw GameError("Не удалось открыть музыку " + gameName);
}
void MixerAudio::PlayMusic() {}
void MixerAudio::SetMusicMuted(bool muted) {
  muted_ = muted;
}

#endif

}  // namespace vt
