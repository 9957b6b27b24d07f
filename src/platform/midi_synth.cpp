#include "platform/midi_synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// The music's level as the game has always played it: the mixer's FluidSynth music at volume
// 80 of 128, which it turned into a gain of 1.2 * 80 / 128.
constexpr double kGain = 1.2 * 80 / 128;
constexpr int kMidiChannels = 16;
// Render works in slices of this many frames.
constexpr int kSlice = 4096;
// Reset renders the ring away until a slice holds nothing a 16-bit sample shows (about a
// second and a half of sound, some 15 ms of work), or for four seconds at most.
constexpr float kInaudible = 0.5f / 32767;
constexpr int kMaxFlushFrames = 22 * kSlice;

int16_t ToSample(float v) {
  const float scaled = std::nearbyint(v * 32767.0f);
  return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

}  // namespace

MidiSynth::~MidiSynth() {
  std::lock_guard<std::mutex> lock(render_);
  if (player_) delete_fluid_player(player_);
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
}

bool MidiSynth::Start(const std::string& soundFont, int sampleRate, std::string* why) {
  std::lock_guard<std::mutex> lock(render_);
  settings_ = new_fluid_settings();
  if (!settings_) {
    if (why) *why = "no FluidSynth settings";
    return false;
  }
  fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
  fluid_settings_setnum(settings_, "synth.gain", kGain);
  // Only the instruments in use are read from the soundfont, when a channel selects them.
  fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
  // The player keeps time by the samples rendered, so it is in step with what is heard.
  fluid_settings_setstr(settings_, "player.timing-source", "sample");
  synth_ = new_fluid_synth(settings_);
  if (!synth_) {
    if (why) *why = "no FluidSynth synthesizer";
    return false;
  }
  font_ = fluid_synth_sfload(synth_, soundFont.c_str(), 1);
  if (font_ == FLUID_FAILED) {
    if (why) *why = "cannot load the soundfont " + soundFont;
    return false;
  }
  left_.resize(kSlice);
  right_.resize(kSlice);
  started_ = true;
  return true;
}

void MidiSynth::Render(int16_t* out, int frames, float volume) {
  std::unique_lock<std::mutex> lock(render_, std::try_to_lock);
  if (!lock.owns_lock() || !started_) {
    std::fill(out, out + 2 * frames, int16_t{0});
    return;
  }
  for (int done = 0; done < frames;) {
    const int n = std::min(kSlice, frames - done);
    fluid_synth_write_float(synth_, n, left_.data(), 0, 1, right_.data(), 0, 1);
    starting_ = false;  // the player has begun (it does at the first block it is given)
    for (int i = 0; i < n; ++i) {
      out[2 * (done + i)] = ToSample(left_[static_cast<size_t>(i)] * volume);
      out[2 * (done + i) + 1] = ToSample(right_[static_cast<size_t>(i)] * volume);
    }
    done += n;
  }
}

bool MidiSynth::Open(const std::vector<uint8_t>& midi, const MidiNeeds& needs) {
  std::lock_guard<std::mutex> lock(render_);
  if (!started_) return false;
  if (player_) {
    delete_fluid_player(player_);
    player_ = nullptr;
  }
  starting_ = false;
  Reset();
  // The channels the piece leaves alone hold its instruments while it plays, so that its own
  // program changes find them loaded instead of reading the soundfont while the device waits.
  // (Beyond 16 channels FluidSynth's player writes past its own arrays.) Any instrument left
  // over, and one the soundfont lacks, is the synthesizer's business when the piece asks.
  size_t next = 0;
  for (int c = 0; c < kMidiChannels && next < needs.instruments.size(); ++c) {
    if (needs.channels & (1u << c)) continue;
    const MidiInstrument& m = needs.instruments[next++];
    fluid_synth_program_select(synth_, c, font_, m.bank, m.program);
  }
  player_ = new_fluid_player(synth_);
  if (!player_) return false;
  if (fluid_player_add_mem(player_, midi.data(), midi.size()) != FLUID_OK) {
    delete_fluid_player(player_);
    player_ = nullptr;
    return false;
  }
  return true;
}

void MidiSynth::Close() {
  std::lock_guard<std::mutex> lock(render_);
  if (!started_) return;
  if (player_) {
    delete_fluid_player(player_);
    player_ = nullptr;
  }
  starting_ = false;
  Reset();
}

void MidiSynth::Reset() {
  // Cut off at once, every channel as a fresh synthesizer has it, the last piece's
  // instruments let go.
  fluid_synth_all_sounds_off(synth_, -1);
  fluid_synth_system_reset(synth_);
  // Reverb and chorus still ring for a moment, and nothing clears them: the ring is rendered
  // away here, unheard (a few milliseconds' work), so the next piece starts on silence as it
  // did with a synthesizer of its own.
  for (int done = 0; done < kMaxFlushFrames; done += kSlice) {
    fluid_synth_write_float(synth_, kSlice, left_.data(), 0, 1, right_.data(), 0, 1);
    const auto quiet = [](float v) { return std::fabs(v) < kInaudible; };
    if (std::all_of(left_.begin(), left_.end(), quiet) &&
        std::all_of(right_.begin(), right_.end(), quiet)) {
      break;
    }
  }
}

void MidiSynth::Play(bool repeats) {
  std::lock_guard<std::mutex> lock(render_);
  if (!player_) return;
  if (fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING) {
    SetLoop(repeats);
    return;
  }
  starting_ = true;
  SetLoop(repeats);
  fluid_player_seek(player_, 0);
  fluid_player_play(player_);
}

void MidiSynth::SetRepeats(bool repeats) {
  std::lock_guard<std::mutex> lock(render_);
  if (player_ && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING) SetLoop(repeats);
}

void MidiSynth::SetLoop(bool repeats) {
  // FluidSynth counts the passes left, the one it starts next included: before the first
  // pass 1 plays once, during a pass 0 ends after it; -1 plays for ever.
  fluid_player_set_loop(player_, repeats ? -1 : starting_ ? 1 : 0);
}

}  // namespace vt
