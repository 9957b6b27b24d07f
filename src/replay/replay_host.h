#pragma once
// The game's machine as replays see it. Recording: the clock readings the game makes are
// written down. Playback: they are served from the replay, and what the replayed game asks
// of the window (closing it, full screen) only ends or leaves the playback.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "replay/recorder.h"
#include "state/host.h"

namespace vt::replay {

class ReplayHost : public Host {
 public:
  explicit ReplayHost(Host& machine) : machine_(machine) {}

  void RecordInto(Recorder* recorder) { recorder_ = recorder; }
  // From now on the clock comes from Serve and the window is left alone.
  void StartPlayback() { playing_ = true; }
  // Back to the machine's clock and window, recording nothing.
  void StopPlayback() {
    playing_ = false;
    recorder_ = nullptr;
  }

  // While set (and not playing back), the clock readings come from `source` instead of the
  // machine, recorded as ever: a network game seeds every machine alike.
  void ClockFrom(std::function<uint64_t()> source) { source_ = std::move(source); }

  // The runner's sync test: every reading handed out is noted in `notes` (null: nowhere), and
  // while `again` is set the readings come from it, first to last, instead (the frames since
  // a kept state made again).
  void NoteReadings(std::deque<uint64_t>* notes) { notes_ = notes; }
  void ReadAgain(std::deque<uint64_t>* again) { again_ = again; }

  uint64_t ClockMs() override;
  void CloseMainWindow() override;
  void ToggleFullScreen() override {
    if (!playing_) machine_.ToggleFullScreen();
  }
  void ReportError(const std::string& message) override { machine_.ReportError(message); }

  // Playback: the readings of the next call.
  void Serve(uint64_t reading) { served_.push_back(reading); }
  // Readings served but not asked for, or asked for beyond them, since the last check: the
  // game has gone out of step with the replay.
  bool TakeMiscount();
  // The replayed game closed its window (the menu's exit, F12).
  bool WindowClosed() const { return closed_; }

 private:
  uint64_t Reading();

  Host& machine_;
  Recorder* recorder_ = nullptr;
  bool playing_ = false;
  std::deque<uint64_t> served_;
  std::function<uint64_t()> source_;
  uint64_t lastServed_ = 0;
  bool overdrawn_ = false;
  bool closed_ = false;
  std::deque<uint64_t>* notes_ = nullptr;
  std::deque<uint64_t>* again_ = nullptr;
  uint64_t lastAgain_ = 0;
};

}  // namespace vt::replay
