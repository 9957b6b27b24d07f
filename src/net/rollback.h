#pragma once
// Rollback: a network game that does not wait for the others' input. Each machine plays its
// own input after a small fixed delay and guesses every other machine's (its last input held
// on, nothing pressed anew). When a machine's real input for a frame already run differs from
// the guess, the next step loads the state kept before that frame and runs the frames since
// again, on what is now known, without drawing; then it runs the present frame. A machine
// runs at most kPredictionWindow frames past the last input it has of another; beyond, it
// waits for it as the lockstep does. The state hashes are taken of confirmed frames only
// (every machine's real input in), so they compare across machines as the lockstep's do.
// No sockets and no clock: the caller hands in what arrived and sends what AddLocal fixed.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "net/lockstep.h"
#include "net/protocol.h"
#include "state/game.h"
#include "state/kept_state.h"

namespace vt::net {

// How far a machine may play past the last real input of another.
inline constexpr uint32_t kPredictionWindow = 8;
// The longest delay of a machine's own input.
inline constexpr uint32_t kMaxOwnDelay = 4;

// One machine's input for one frame: its flags (kFlagEscape, kFlagClick) and the actions of
// its own slots (by slot; the others' are 0).
struct MachineInput {
  uint8_t flags = 0;
  std::array<uint8_t, kPlayerSlots> actions{};
  bool operator==(const MachineInput&) const = default;
};

// The frames as the game runs them.
class FrameRunner {
 public:
  virtual ~FrameRunner() = default;
  // Runs frame `frame` on `in`. `again`: it ran before, on a guess that proved wrong, and is
  // run again silently and without a picture.
  virtual void Run(uint32_t frame, const FrameInput& in, bool again) = 0;
  // A value of the runner's own that frames change and going back must set back (a network
  // game's clock readings so far); kept with every state.
  virtual uint64_t Side() const { return 0; }
  virtual void SetSide(uint64_t) {}
  // The frame just run brought a level's or a battle round's result up: its state's hash is
  // kept for the dumps once the frame is confirmed.
  virtual bool LevelEnded() const { return false; }
  // The frame just run ended the game (back at the menu): no frame follows it.
  virtual bool GameOver() const { return false; }
};

// What rollback has done, for the figures.
struct RollbackFigures {
  uint64_t wrongGuesses = 0;  // real inputs that differed from the guess
  uint64_t rollbacks = 0;     // steps that went back
  uint64_t framesAgain = 0;   // frames run again in all
  uint32_t mostAgain = 0;     // the most frames one step ran again
};

class Rollback {
 public:
  // Frames kept: every frame a guess may reach back to, and the one about to run.
  static constexpr int kKeptFrames = static_cast<int>(kPredictionWindow + kMaxOwnDelay + 2);
  // Input remembered for each machine: well beyond what is kept of the states.
  static constexpr uint32_t kInputFrames = 64;

  Rollback(Game& g, FrameRunner& runner, uint32_t hashEvery = 30)
      : g_(g), runner_(runner), hashEvery_(hashEvery), states_(kKeptFrames) {}

  // A game starts at frame 0. owner: the machine of each slot (kNoOwner: nobody's); machines:
  // bit m, machine m plays; me: this machine; delay: frames its own input waits
  // (0..kMaxOwnDelay); lead: frames that run on nobody's input, the same everywhere (no
  // machine sends them).
  void Begin(const std::array<uint8_t, kPlayerSlots>& owner, uint8_t machines, int me,
             uint32_t delay, uint32_t lead = 0);

  // This machine's input sampled now, for frame Frame() + delay. Returns the first frame of
  // its input fixed by it; those up to NextFrom(me) are to be sent (the first call fixes the
  // delay's frames before it, with nothing pressed). Only once before each frame.
  uint32_t AddLocal(const MachineInput& in);
  // Another machine's real input for `frame`: frames come in order, and what is had already
  // is passed over. False when it leaves a gap or runs further ahead than is remembered.
  bool AddRemote(int machine, uint32_t frame, const MachineInput& in);
  // Machine m left: its input before `frame` still counts (it may still come), from `frame`
  // on it has none and its slots are absent; it is waited for no more. A frame it left at that
  // has run already is run again at the next step.
  void Leave(int machine, uint32_t frame);
  // The real input of `machine` for `frame` (had: frame < NextFrom(machine), and not long
  // gone).
  MachineInput Input(int machine, uint32_t frame) const;
  // Every frame of `machine`'s input before this one is had.
  uint32_t NextFrom(int machine) const { return next_[static_cast<size_t>(machine)]; }

  // A machine whose input the next frame must wait for (this one's own, or one more than
  // kPredictionWindow frames behind), or -1 when it may run.
  int WaitingFor() const;
  // WaitingFor but for this machine's own input (not sampled yet for the next frame).
  int Behind() const;
  // Every machine WaitingFor may name but this one, bit m for machine m.
  uint8_t BehindMask() const;
  // A machine whose real input for a frame run is still missing, or -1 when all is confirmed.
  int Unconfirmed() const;
  // Goes back to the first frame guessed wrong, if any, and runs the frames since again; then
  // runs the next frame, unless the game is over. Only when WaitingFor() is -1.
  void RunFrame();
  // Only the going back, when a guess proved wrong: the present is then as the real inputs
  // make it, and no new frame has run. Should a frame run again end the game, the frames
  // guessed after it never were: Frame() is then the one after it.
  void CatchUp();
  // Frames run.
  uint32_t Frame() const { return frame_; }
  // The last frame run ended the game.
  bool Over() const { return over_; }
  // Frames run on every machine's real input: 0 .. Confirmed() - 1.
  uint32_t Confirmed() const;

  // The hashes of confirmed states, after every hashEvery-th frame: (frames run, hash) in
  // order, each handed out once.
  std::vector<std::pair<uint32_t, uint64_t>> TakeHashes();
  // The hashes of the confirmed frames that brought a level's or round's result up, in order,
  // each handed out once.
  std::vector<uint64_t> TakeLevelHashes();
  const RollbackFigures& Figures() const { return figures_; }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  bool Plays(int m) const { return (machines_ >> m) & 1; }
  // Frames before this are known of machine m: had, or after it left.
  uint32_t Known(int m) const {
    const size_t i = static_cast<size_t>(m);
    return next_[i] >= goneAt_[i] ? UINT32_MAX : next_[i];
  }
  size_t At(uint32_t frame) const { return frame % kInputFrames; }
  // Runs frame f on what is known of it: the real inputs, the others guessed.
  void Step(uint32_t f, bool again);
  // The hashes of the frames that are now confirmed move to the ones handed out.
  void Settle();

  Game& g_;
  FrameRunner& runner_;
  uint32_t hashEvery_;
  StateRing states_;
  std::array<uint8_t, kPlayerSlots> owner_{kNoOwner, kNoOwner, kNoOwner, kNoOwner};
  uint8_t machines_ = 0;
  int me_ = 0;
  uint32_t delay_ = 0;
  uint32_t frame_ = 0;
  bool over_ = false;
  uint32_t wrongFrom_ = kNone;  // the first frame run on a guess that proved wrong
  std::array<uint32_t, kMachines> next_{};
  std::array<uint32_t, kMachines> goneAt_{};  // UINT32_MAX while it plays
  std::array<std::array<MachineInput, kInputFrames>, kMachines> real_{};
  std::array<std::array<MachineInput, kInputFrames>, kMachines> played_{};  // as last run
  struct Taken {
    uint32_t frame;
    uint64_t hash;
    bool due;       // a hashEvery-th frame
    bool levelEnd;  // a level's or round's result came up
  };
  std::vector<Taken> guessed_;                         // hashes of frames not yet confirmed
  std::vector<std::pair<uint32_t, uint64_t>> hashes_;  // confirmed, not yet taken
  std::vector<uint64_t> levelHashes_;                  // confirmed, not yet taken
  RollbackFigures figures_;
};

}  // namespace vt::net
