#pragma once
// One FluidSynth synthesizer for the whole run: the General MIDI soundfont is opened once, and
// only the instruments the pieces use are loaded (dynamic sample loading). Loading every piece
// into a synthesizer of its own held the whole 140 MB soundfont in memory again for each one.
//
// Threads: Render runs on the sound device's thread and never waits; everything else runs on
// one other thread (the mixer's music thread). A piece is swapped while Render is shut out
// (it then gives silence), so the device never waits for a disk read either.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "audio/midi_file.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_player_t fluid_player_t;

namespace vt {

class MidiSynth {
 public:
  MidiSynth() = default;
  ~MidiSynth();
  MidiSynth(const MidiSynth&) = delete;
  MidiSynth& operator=(const MidiSynth&) = delete;

  // Makes the synthesizer at the device's rate and opens the soundfont; false with the reason
  // (for the log) when it cannot.
  bool Start(const std::string& soundFont, int sampleRate, std::string* why);

  // Adds `frames` stereo frames of the music, times `volume`, to interleaved 16-bit `out`
  // (clipped). Adds nothing while a piece is being swapped or before Start.
  void Render(int16_t* out, int frames, float volume);

  // The piece: Open replaces the current one (which stops at once) with a piece that has not
  // started; its instruments (`needs`, see audio/midi_file.h) are loaded before it returns.
  // False when FluidSynth refuses it.
  bool Open(const std::vector<uint8_t>& midi, const MidiNeeds& needs);
  // Silence at once; the piece is gone.
  void Close();
  // From the beginning, unless it is sounding. Plays once, or round and round; a piece
  // already sounding takes the new repeats.
  void Play(bool repeats);
  // Changes the repeats of the piece under way: off lets the pass in progress end the piece.
  void SetRepeats(bool repeats);

 private:
  void SetLoop(bool repeats);  // with render_ held
  void Reset();                // with render_ held

  // Held by the music thread while it changes the piece; Render only tries it.
  std::mutex render_;
  std::atomic<bool> started_{false};
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_player_t* player_ = nullptr;
  int font_ = -1;
  // Play has been asked and the player has not yet begun its first pass (it does in the next
  // Render); its pass count still includes that pass.
  bool starting_ = false;
  std::vector<float> left_, right_;
};

}  // namespace vt
