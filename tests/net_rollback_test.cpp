// Rollback without sockets: two and four machines, each a whole game, exchange their inputs
// over an in-memory link with a delay and jitter. Each plays its own input after its delay,
// guesses the others' and goes back when a guess was wrong. Every machine must hand out the
// same confirmed hashes as one game run in lockstep on the same inputs, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "flow/battle_flow.h"
#include "headless/runner.h"
#include "net/game_frames.h"
#include "net/rollback.h"
#include "state/play_state.h"

namespace vt::net {
namespace {

constexpr uint32_t kHashEvery = 10;

// A battle of four people, in play, the same on every machine made with the same seed.
std::unique_ptr<headless::Runner> BattleInPlay() {
  auto runner = std::make_unique<headless::Runner>(11, VERTUSHAN_DATA_DIR);
  EXPECT_EQ(runner->RunScript("activate\nframes 1"), "");
  runner->SetDrawing(false);
  Game& g = runner->game();
  for (PlayerSlotRecord& p : g.PlayerSlot) p.Present = 1;
  g.GameMode = Mode::gmBattle;
  StartMatch(g);
  g.ScreenState = Screen::ssPlay;
  return runner;
}

// A person at the keys: holds a direction for a while, now and then a bomb.
MachineInput NextInput(std::mt19937& r, MachineInput held, uint8_t slots) {
  if (r() % 6 != 0) {
    for (auto& a : held.actions) a &= static_cast<uint8_t>(~(1 << 4));  // a bomb is a tap
    return held;
  }
  MachineInput in;
  for (int p = 0; p < kPlayerSlots; ++p) {
    if (!((slots >> p) & 1)) continue;
    uint8_t bits = static_cast<uint8_t>(1 << (r() % 4));
    if (r() % 3 == 0) bits |= 1 << 4;
    in.actions[static_cast<size_t>(p)] = bits;
  }
  return in;
}

struct Machine {
  std::unique_ptr<headless::Runner> runner;
  std::unique_ptr<GameFrames> frames;
  std::unique_ptr<Rollback> rollback;
  std::mt19937 rng;
  MachineInput held;
  uint8_t slots = 0;
  std::vector<MachineInput> sent;  // by frame
  std::map<uint32_t, uint64_t> hashes;
  uint64_t waited = 0;
};

struct Message {
  uint64_t arrives;
  int from, to;
  uint32_t frame;
  MachineInput input;
};

struct Case {
  int machines;
  uint32_t delay;    // own input delay
  uint64_t latency;  // ticks one way
  uint64_t jitter;   // extra ticks, at random
  int slowMachine;   // runs only every other tick (-1 none)
};

class RollbackMachinesTest : public ::testing::TestWithParam<Case> {};

TEST_P(RollbackMachinesTest, EveryMachineHashesAsTheLockstepGame) {
  // Runners give the working directory back as they go, in the order they came: all at once,
  // the last to go leaves it in the data folder.
  struct KeepDirectory {
    std::filesystem::path was = std::filesystem::current_path();
    ~KeepDirectory() { std::filesystem::current_path(was); }
  } keep;
  const Case c = GetParam();
  constexpr uint32_t kFrames = 240;
  std::array<uint8_t, kPlayerSlots> owner{};
  for (int p = 0; p < kPlayerSlots; ++p)
    owner[static_cast<size_t>(p)] = static_cast<uint8_t>(p * c.machines / kPlayerSlots);
  const uint8_t mask = static_cast<uint8_t>((1 << c.machines) - 1);

  std::vector<Machine> ms(static_cast<size_t>(c.machines));
  for (int m = 0; m < c.machines; ++m) {
    Machine& x = ms[static_cast<size_t>(m)];
    x.runner = BattleInPlay();
    x.frames = std::make_unique<GameFrames>(x.runner->game());
    x.rollback = std::make_unique<Rollback>(x.runner->game(), *x.frames, kHashEvery);
    x.rollback->Begin(owner, mask, m, c.delay);
    x.rng.seed(static_cast<unsigned>(100 + m));
    for (int p = 0; p < kPlayerSlots; ++p) {
      if (owner[static_cast<size_t>(p)] == m) x.slots |= static_cast<uint8_t>(1 << p);
    }
  }

  std::mt19937 link(7);
  std::vector<Message> flying;
  std::map<std::pair<int, int>, uint64_t> lastArrival;  // a link keeps its order
  const uint32_t end = kFrames + kPredictionWindow + 4;
  for (uint64_t tick = 0; tick < 20 * end; ++tick) {
    // What is due arrives, in the order sent.
    std::stable_sort(flying.begin(), flying.end(),
                     [](const Message& a, const Message& b) { return a.arrives < b.arrives; });
    while (!flying.empty() && flying.front().arrives <= tick) {
      const Message msg = flying.front();
      flying.erase(flying.begin());
      ASSERT_TRUE(
          ms[static_cast<size_t>(msg.to)].rollback->AddRemote(msg.from, msg.frame, msg.input));
    }
    bool all = true;
    for (int m = 0; m < c.machines; ++m) {
      Machine& x = ms[static_cast<size_t>(m)];
      Rollback& rb = *x.rollback;
      if (rb.Frame() >= end) continue;
      all = false;
      if (m == c.slowMachine && tick % 2) continue;
      if (rb.NextFrom(m) <= rb.Frame() + c.delay) {
        x.held = NextInput(x.rng, x.held, x.slots);
        for (uint32_t f = rb.AddLocal(x.held); f < rb.NextFrom(m); ++f) {
          x.sent.push_back(rb.Input(m, f));
          for (int to = 0; to < c.machines; ++to) {
            if (to == m) continue;
            uint64_t& last = lastArrival[{m, to}];
            last = std::max(last, tick + c.latency + (c.jitter ? link() % (c.jitter + 1) : 0));
            flying.push_back({last, m, to, f, rb.Input(m, f)});
          }
        }
      }
      if (rb.WaitingFor() >= 0) {
        ++x.waited;
        continue;
      }
      rb.RunFrame();
      for (const auto& [frame, hash] : rb.TakeHashes()) x.hashes[frame] = hash;
    }
    if (all) break;
  }

  // The same inputs, every one real, in lockstep.
  std::unique_ptr<headless::Runner> lockstep = BattleInPlay();
  GameFrames frames(lockstep->game());
  std::map<uint32_t, uint64_t> expected;
  for (uint32_t f = 0; f < kFrames; ++f) {
    FrameInput in;
    for (int p = 0; p < kPlayerSlots; ++p) {
      const Machine& x = ms[owner[static_cast<size_t>(p)]];
      in.actions[static_cast<size_t>(p)] = x.sent.at(f).actions[static_cast<size_t>(p)];
    }
    frames.Run(f, in, false);
    if ((f + 1) % kHashEvery == 0) expected[f + 1] = PlayStateHash(lockstep->game());
  }

  uint64_t wrong = 0, again = 0;
  for (int m = 0; m < c.machines; ++m) {
    const Machine& x = ms[static_cast<size_t>(m)];
    for (const auto& [frame, hash] : expected)
      EXPECT_EQ(HashText(x.hashes.count(frame) ? x.hashes.at(frame) : 0), HashText(hash))
          << "machine " << m << " frame " << frame;
    const RollbackFigures& fig = x.rollback->Figures();
    EXPECT_LE(fig.mostAgain, kPredictionWindow);
    wrong += fig.wrongGuesses;
    again += fig.framesAgain;
  }
  // The inputs change often enough that guesses went wrong and frames ran again.
  EXPECT_GT(wrong, 0u);
  EXPECT_GT(again, 0u);
  if (c.latency > kPredictionWindow) {
    uint64_t waited = 0;
    for (const Machine& x : ms) waited += x.waited;
    EXPECT_GT(waited, 0u) << "a link slower than the window must make machines wait";
  }
}

TEST(RollbackTest, PlaysTheWindowAheadThenWaitsAndGoesBackOnAWrongGuess) {
  struct KeepDirectory {
    std::filesystem::path was = std::filesystem::current_path();
    ~KeepDirectory() { std::filesystem::current_path(was); }
  } keep;
  std::unique_ptr<headless::Runner> runner = BattleInPlay();
  GameFrames frames(runner->game());
  Rollback rb(runner->game(), frames);
  rb.Begin({0, 0, 1, 1}, 0b11, 0, 0);
  // Machine 1 says nothing: machine 0 plays on its guess for the window, then waits.
  for (int i = 0; i < 20; ++i) {
    rb.AddLocal(MachineInput{});
    if (rb.WaitingFor() >= 0) break;
    rb.RunFrame();
  }
  EXPECT_EQ(rb.Frame(), kPredictionWindow);
  EXPECT_EQ(rb.WaitingFor(), 1);
  EXPECT_EQ(rb.Confirmed(), 0u);

  // What machine 1 may not send: a gap, another machine's input in its name, its own echoed.
  MachineInput walk;
  walk.actions[2] = 1 << 3;
  EXPECT_FALSE(rb.AddRemote(1, 1, walk));
  EXPECT_FALSE(rb.AddRemote(0, 0, walk));
  EXPECT_FALSE(rb.AddRemote(3, 0, walk));
  // Its first frame differs from the guess (nothing held): the next step runs every frame
  // since again.
  ASSERT_TRUE(rb.AddRemote(1, 0, walk));
  EXPECT_TRUE(rb.AddRemote(1, 0, walk)) << "had already: passed over";
  rb.AddLocal(MachineInput{});  // fixed already: changes nothing
  EXPECT_EQ(rb.WaitingFor(), -1);
  rb.RunFrame();
  EXPECT_EQ(rb.Figures().wrongGuesses, 1u);
  EXPECT_EQ(rb.Figures().rollbacks, 1u);
  EXPECT_EQ(rb.Figures().framesAgain, kPredictionWindow);
  EXPECT_EQ(rb.Confirmed(), 1u);

  // Machine 1 leaves at frame 3: its frames 1 and 2 still count and are waited for; from frame
  // 3 on its slots are absent, on the frames run since too.
  rb.Leave(1, 3);
  rb.AddLocal(MachineInput{});
  EXPECT_EQ(rb.WaitingFor(), 1);
  ASSERT_TRUE(rb.AddRemote(1, 1, walk));
  ASSERT_TRUE(rb.AddRemote(1, 2, walk));
  EXPECT_TRUE(rb.AddRemote(1, 3, walk)) << "after it left: passed over";
  ASSERT_EQ(rb.WaitingFor(), -1);
  rb.RunFrame();
  EXPECT_EQ(rb.Confirmed(), rb.Frame());
  const Game& g = runner->game();
  EXPECT_EQ(g.PlayerSlot[2].Present + g.PlayerSlot[3].Present, 0);
  EXPECT_EQ(g.Network.goneSlots, 0b1100);
}

INSTANTIATE_TEST_SUITE_P(Links, RollbackMachinesTest,
                         ::testing::Values(Case{2, 0, 3, 2, -1},   // two, no delay of their own
                                           Case{2, 2, 6, 0, 1},    // one runs at half speed
                                           Case{4, 1, 4, 3, -1},   // four, jitter
                                           Case{4, 2, 12, 2, 2}),  // beyond the window: waits
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace vt::net
