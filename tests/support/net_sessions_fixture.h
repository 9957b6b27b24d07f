#pragma once
// Whole network sessions over the in-memory link, every machine in one thread: the machines
// (Box), a host with its peers driven frame by frame, and a connection of the test's own.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/game_frames.h"
#include "net/hash_check.h"
#include "net/host_session.h"
#include "net/loopback_link.h"
#include "net/peer_session.h"
#include "replay/data_files.h"
#include "replay/game_calls.h"
#include "replay/replay_host.h"
#include "state/play_state.h"
#include "support/game_fixture.h"

namespace vt::testing {

inline constexpr uint16_t kPort = 5000;

// One machine: its game, its clock, its session, and what it logged and ran.
struct Box {
  RecordingHost host;
  RecordingAudio audio;
  Game g{host, audio};
  replay::ReplayHost clock{host};
  replay::GameCalls calls{g};
  std::unique_ptr<net::NetGame> net;
  std::vector<std::string> log;
  std::vector<std::array<uint8_t, kPlayerSlots>> driven;  // the actions of every frame confirmed
  std::vector<net::FrameInput> confirmed;                 // and the whole of its input

  bool LogHas(const std::string& part) const {
    for (const std::string& line : log) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::string Log() const {
    std::string all;
    for (const std::string& line : log) all += line + "\n";
    return all;
  }
};

class NetSessionsTest : public GameTest {
 protected:
  std::unique_ptr<Box> MakeBox() {
    auto b = std::make_unique<Box>();
    b->g.Random.Seed(12345);
    FillSmallGame(b->g);
    CreateCatalogue(b->g);
    return b;
  }
  void Attach(Box& b, std::unique_ptr<net::NetGame> session, int number) {
    b.net = std::move(session);
    b.net->LogTo([&b](const std::string& line) { b.log.push_back(line); });
    b.net->ConfirmedTo([&b](uint32_t, const net::FrameInput& in) {
      b.driven.push_back(in.actions);
      b.confirmed.push_back(in);
    });
    // Each machine holds its own run of actions, changing every few frames.
    b.net->InputFrom([number, n = 0](const Game&) mutable {
      net::LocalInput in;
      in.actions.fill(static_cast<uint8_t>(1 << ((n++ / 5 + number) % 5)));
      return in;
    });
  }

  // The host's setup with its own player in slot 1, the others free.
  void HostGame() {
    host = MakeBox();
    Attach(*host,
           std::make_unique<net::HostSession>(
               host->clock, network->Listen(kPort, net::kMaxPeers + net::kPendingPlaces), false),
           0);
    host->g.ScreenState = Screen::ssSetup;
    for (PlayerSlotRecord& slot : host->g.PlayerSlot) slot.Present = 0;
    host->g.PlayerSlot[0].Present = 1;
    host->net->AfterFrame(host->g, host->calls);
  }
  // A peer joins and claims `slots`.
  Box& Join(uint8_t slots) {
    peers.push_back(MakeBox());
    Box& b = *peers.back();
    Attach(b, std::make_unique<net::PeerSession>(b.clock, network->Connect(kPort), "loop"),
           static_cast<int>(peers.size()));
    PumpAll();
    EXPECT_EQ(b.net->GetPhase(), net::Phase::Lobby) << host->Log();
    b.g.ScreenState = Screen::ssSetup;
    for (PlayerSlotRecord& slot : b.g.PlayerSlot) slot.Present = 0;
    b.net->Claim(b.g, slots);
    PumpAll();
    return b;
  }
  std::vector<Box*> All() {
    std::vector<Box*> all{host.get()};
    for (auto& p : peers) all.push_back(p.get());
    return all;
  }
  void PumpAll() {
    for (int round = 0; round < 3; ++round) {
      for (Box* b : All()) b->net->Pump(b->g);
    }
  }
  // The host's «В БОЙ!»: the setup gives way to play, and the start goes to every peer.
  void Start() {
    host->g.ScreenState = Screen::ssPlay;
    host->net->AfterFrame(host->g, host->calls);
    PumpAll();
    for (Box* b : All()) ASSERT_EQ(b->net->GetPhase(), net::Phase::Playing) << b->Log();
  }
  // Every machine still playing runs `frames` frames more, each when lockstep lets it; the
  // host goes first in every round, as a loop over machines would have it.
  void RunFrames(uint32_t frames, const Box* still = nullptr) {
    std::vector<uint32_t> target;
    for (Box* b : All()) target.push_back(b->net->Frame() + frames);
    for (int round = 0; round < 50 * static_cast<int>(frames); ++round) {
      bool behind = false;
      std::vector<Box*> all = All();
      for (size_t i = 0; i < all.size(); ++i) {
        Box& b = *all[i];
        if (&b == still) continue;
        if (b.net->GetPhase() != net::Phase::Playing || b.net->Frame() >= target[i]) continue;
        behind = true;
        b.net->Pump(b.g);
        // A game that ended as its last input came runs no frame of this machine's own after.
        if (b.net->GetPhase() != net::Phase::Playing || b.net->WaitingFor() >= 0) continue;
        b.net->BeforeTick(b.g, b.calls);
        if (!b.net->RunFrame(b.g, 0)) b.calls.FrameTick(0);
        b.net->AfterFrame(b.g, b.calls);
      }
      if (!behind) return;
    }
    if (!still) ADD_FAILURE() << "the frames stopped: " << host->Log();
  }
  // The frames the host confirmed, run one after another on its start's state, as a game that
  // waits for every input would: the hash after every kHashEvery-th frame.
  std::map<uint32_t, uint64_t> LockstepHashes(const std::vector<uint8_t>& start) {
    std::unique_ptr<Box> ref = MakeBox();
    EXPECT_TRUE(ReadPlayStateBytes(start, ref->g));
    ref->clock.ClockFrom([seed = host->net->ClockSeed(), n = uint64_t{0}]() mutable {
      return seed + net::kClockReadingStep * ++n;
    });
    net::GameFrames frames(ref->g);
    std::map<uint32_t, uint64_t> hashes;
    for (uint32_t f = 0; f < host->confirmed.size(); ++f) {
      frames.Run(f, host->confirmed[f], false);
      if ((f + 1) % net::kHashEvery == 0) hashes[f + 1] = PlayStateHash(ref->g);
    }
    ref->clock.ClockFrom(nullptr);
    return hashes;
  }
  // Pumps until every machine has ended (a game's end waits for its last frames' input).
  void PumpUntilEnded() {
    for (int round = 0; round < 20; ++round) {
      bool playing = false;
      for (Box* b : All()) {
        b->net->Pump(b->g);
        playing = playing || b->net->GetPhase() == net::Phase::Playing;
      }
      if (!playing) return;
    }
  }
  // The frames both machines ran, alike.
  static void ExpectSameFrames(const Box& a, const Box& b) {
    const size_t n = std::min(a.driven.size(), b.driven.size());
    ASSERT_GT(n, 0u);
    for (size_t f = 0; f < n; ++f) ASSERT_EQ(a.driven[f], b.driven[f]) << "frame " << f;
  }

  // A new network, nobody on it.
  void Fresh() {
    peers.clear();
    host.reset();
    network = std::make_unique<net::LoopbackNetwork>();
  }

  std::unique_ptr<net::LoopbackNetwork> network = std::make_unique<net::LoopbackNetwork>();
  std::unique_ptr<Box> host;
  std::vector<std::unique_ptr<Box>> peers;
};

// A connection of the test's own, on the in-memory network, that says what it likes.
struct RawLink {
  std::unique_ptr<net::Link> link;
  int conn = -1;
  bool cut = false;
  std::vector<net::Message> heard = {};
  void Poll() {
    net::Link::Event e;
    while (link->Poll(e, 0)) {
      if (e.type == net::Link::Event::Type::Connected) conn = e.peer;
      if (e.type == net::Link::Event::Type::Disconnected) cut = true;
      if (e.type != net::Link::Event::Type::Received) continue;
      if (auto m = net::Decode(e.data.data(), e.data.size())) heard.push_back(*m);
    }
  }
  void Send(const net::Message& m) { link->Send(conn, net::Encode(m)); }
};

inline net::Message HonestHello() {
  net::Message m;
  m.kind = net::Kind::Hello;
  m.hello.gameVersion = replay::GameVersion();
  m.hello.dataHash = replay::DataFilesHash();
  return m;
}

}  // namespace vt::testing
