// Whole network sessions over the in-memory link, every machine in this one thread: a host
// and its peers through the lobby and a short game whose frames agree everywhere, a peer that
// goes while the others play on, and messages no honest machine sends, which cut their
// sender off with the reason in the log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/net_sessions_fixture.h"

namespace vt::testing {
namespace {

using net::EndReason;
using net::Phase;

TEST_F(NetSessionsTest, AHostAndTwoPeersPlayTheSameFramesToTheEnd) {
  HostGame();
  Join(0b0010);
  Join(0b0100);
  EXPECT_EQ(host->net->Peers(), 2);
  EXPECT_EQ(host->g.PlayerSlot[1].Present, 1) << "the claims reached the host";
  EXPECT_EQ(host->g.PlayerSlot[2].Present, 1);
  Start();
  EXPECT_EQ(peers[0]->net->OwnSlots(), 0b0010);
  EXPECT_EQ(peers[1]->net->OwnSlots(), 0b0100);
  RunFrames(100);
  for (Box* b : All()) {
    EXPECT_EQ(b->net->Frame(), 100u);
    EXPECT_GT(b->net->HashesCompared(), 0u);
  }
  ExpectSameFrames(*host, *peers[0]);
  ExpectSameFrames(*host, *peers[1]);
  // Each slot moved as its own machine said: slot 2 by peer 1, slot 3 by peer 2.
  EXPECT_NE(host->driven[20][1], host->driven[20][2]);
  EXPECT_EQ(host->driven[20][3], 0) << "nobody's slot";
  // Back at the menu on every machine at the same frame: the game is over, nothing amiss.
  for (Box* b : All()) b->g.ScreenState = Screen::ssMainMenu;
  RunFrames(1);
  PumpUntilEnded();
  for (Box* b : All()) {
    EXPECT_EQ(b->net->GetPhase(), Phase::Ended);
    EXPECT_EQ(b->net->Notice(), "");
    EXPECT_TRUE(b->net->Departures().empty());
  }
  EXPECT_TRUE(host->net->AwaitDelivery(host->g, 1000)) << "the peers closed their side";
}

TEST_F(NetSessionsTest, APeerThatGoesLeavesTheOthersPlaying) {
  const EndReason ways[] = {EndReason::Left, EndReason::Vanished};
  for (const EndReason way : ways) {
    SCOPED_TRACE(way == EndReason::Left ? "left" : "vanished");
    Fresh();
    HostGame();
    Join(0b0010);
    Box& going = Join(0b0100);
    Start();
    RunFrames(40);
    going.net->End(going.g, way);
    EXPECT_EQ(going.net->GetPhase(), Phase::Ended);
    EXPECT_EQ(going.net->Notice(), "");
    RunFrames(40);
    for (Box* b : {host.get(), peers[0].get()}) {
      EXPECT_EQ(b->net->GetPhase(), Phase::Playing);
      EXPECT_EQ(b->net->GoneSlots(), 0b0100);
      ASSERT_EQ(b->net->Departures().size(), 1u);
      EXPECT_EQ(b->net->Departures()[0], "Игрок 3 вышел из игры: его машина отключилась.");
      // Its player left the arena on both at the same frame, and the results list it as gone.
      EXPECT_EQ(b->g.PlayerSlot[2].Present, 0);
      EXPECT_EQ(b->g.Network.goneSlots, 0b0100);
    }
    EXPECT_GE(host->net->Frame(), 80u);
    ExpectSameFrames(*host, *peers[0]);
    EXPECT_TRUE(host->LogHas("(machine 2): it went")) << host->Log();
  }
}

TEST_F(NetSessionsTest, AHostDropsAPeerThatBreaksTheRulesAndLogsWhy) {
  net::Message claim;
  claim.kind = net::Kind::Claim;
  net::Message start;
  start.kind = net::Kind::Start;
  net::Message inputs;
  inputs.kind = net::Kind::Inputs;
  inputs.inputs.machine = 1;
  struct Case {
    const char* what;
    bool hello;  // says hello first, as the game does
    std::vector<uint8_t> bytes;
    const char* logged;
  };
  const Case cases[] = {
      {"bytes that are no message", false, {0xEE, 1, 2, 3}, "a packet that is no message"},
      {"a message before its hello", false, net::Encode(claim), "no hello first"},
      {"a message after a good hello that only a host sends", true, net::Encode(start),
       "a message only a host sends"},
      {"inputs before any game", true, net::Encode(inputs), "inputs outside a game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    HostGame();
    RawLink raw{network->Connect(kPort)};
    host->net->Pump(host->g);
    raw.Poll();
    if (c.hello) {
      raw.Send(HonestHello());
      host->net->Pump(host->g);
      raw.Poll();
      ASSERT_FALSE(raw.heard.empty());
      ASSERT_EQ(raw.heard[0].kind, net::Kind::Welcome);
      EXPECT_EQ(host->net->Peers(), 1);
    }
    raw.link->Send(raw.conn, c.bytes);
    host->net->Pump(host->g);
    raw.Poll();
    EXPECT_TRUE(raw.cut);
    EXPECT_TRUE(host->LogHas(c.logged)) << host->Log();
    EXPECT_EQ(host->net->Peers(), 0);
    EXPECT_EQ(host->net->GetPhase(), Phase::Lobby) << "the host's game goes on";
  }
}

TEST_F(NetSessionsTest, AHostThatSendsGarbageEndsThePeersGameWithTheReasonLogged) {
  RawLink raw{network->Listen(kPort, 4)};
  Box& peer = *peers.emplace_back(MakeBox());
  Attach(peer, std::make_unique<net::PeerSession>(peer.clock, network->Connect(kPort), "loop"), 1);
  peer.net->Pump(peer.g);
  raw.Poll();
  ASSERT_EQ(raw.heard.size(), 1u);
  EXPECT_EQ(raw.heard[0].kind, net::Kind::Hello);
  raw.link->Send(raw.conn, {0xEE});
  peer.net->Pump(peer.g);
  EXPECT_EQ(peer.net->GetPhase(), Phase::Ended);
  EXPECT_EQ(peer.net->Notice(), "Хозяин прислал непонятное: сетевая игра остановлена.");
  EXPECT_TRUE(peer.LogHas("game ended: the host sent what is no message")) << peer.Log();
  raw.Poll();
  EXPECT_TRUE(raw.cut) << "the peer closed its side";
}

// Trips of several frames and lost inputs: every machine plays its own input after its delay,
// guesses the others', and goes back when a guess was wrong. The frames confirmed are the same
// everywhere, and every confirmed hash is the one a game waiting for every input would have.
TEST_F(NetSessionsTest, MachinesThatGuessAgreeWithAGameThatWaits) {
  struct Trip {
    const char* name;
    int peers;
    int delay;      // polls each way
    int loseEvery;  // unreliable messages
  };
  const Trip trips[] = {
      {"two machines, a trip of 8 frames", 1, 4, 0},
      {"two machines, 12 frames and loss", 1, 6, 7},
      {"four machines, 8 frames and loss", 3, 4, 5},
  };
  for (const Trip& t : trips) {
    SCOPED_TRACE(t.name);
    Fresh();
    HostGame();
    for (int p = 1; p <= t.peers; ++p) Join(static_cast<uint8_t>(1 << p));
    Start();
    const std::vector<uint8_t> start = PlayStateBytes(host->g);
    network->DelayBy(t.delay);
    network->LoseEvery(t.loseEvery);
    RunFrames(300);
    uint64_t again = 0;
    for (Box* b : All()) {
      ASSERT_EQ(b->net->GetPhase(), Phase::Playing) << b->Log();
      EXPECT_GE(b->net->HashesCompared(), 5u);
      again += b->net->Rollbacks().framesAgain;
    }
    EXPECT_GT(again, 0u) << "wrong guesses were gone back over";
    for (auto& p : peers) ExpectSameFrames(*host, *p);
    const std::map<uint32_t, uint64_t> lockstep = LockstepHashes(start);
    for (Box* b : All()) {
      ASSERT_FALSE(b->net->OwnHashes().empty());
      for (const auto& [frame, hash] : b->net->OwnHashes()) {
        ASSERT_TRUE(lockstep.count(frame)) << "frame " << frame;
        EXPECT_EQ(hash, lockstep.at(frame)) << "frame " << frame;
      }
    }
  }
}

// The game ends on a click that the other machine had guessed without and played on past: it
// goes back, ends at the click's frame as the clicking machine did, and runs nothing after.
TEST_F(NetSessionsTest, AGameEndedByALateClickEndsAtItsFrameEverywhere) {
  HostGame();
  Box& clicking = Join(0b0010);
  Start();
  RunFrames(20);
  // Both on the results of a level nobody survived, where a click goes back to the menu.
  for (Box* b : All()) {
    b->g.ScreenState = Screen::ssLevelResult;
    for (PlayerSlotRecord& slot : b->g.PlayerSlot) slot.Health = 0;
  }
  clicking.net->InputFrom([n = 0](const Game&) mutable {
    net::LocalInput in;
    in.click = ++n == 3;
    return in;
  });
  network->DelayBy(4);
  RunFrames(40);
  PumpUntilEnded();
  // Each machine's end hash reaches the others, ended or not, and is compared.
  for (Box* b : All()) b->net->AwaitDelivery(b->g, 500);
  for (Box* b : All()) {
    ASSERT_EQ(b->net->GetPhase(), Phase::Ended) << b->Log();
    EXPECT_EQ(b->net->Notice(), "") << "the states at the end agree: " << b->Log();
    EXPECT_EQ(b->g.ScreenState, Screen::ssMainMenu);
  }
  EXPECT_GT(host->net->Rollbacks().framesAgain, 0u) << "the host had guessed past the click";
  EXPECT_EQ(host->net->Frame(), clicking.net->Frame()) << "the game ended at one frame";
  EXPECT_EQ(PlayStateHash(host->g), PlayStateHash(clicking.g));
}

// A machine that stops is guessed for a few frames only: the others wait for it, and go on
// with it, in step, once it goes on.
TEST_F(NetSessionsTest, AMachineBeyondTheGuessesIsWaitedFor) {
  HostGame();
  Box& slow = Join(0b0010);
  Start();
  RunFrames(20);
  RunFrames(60, &slow);
  const uint32_t ahead = host->net->Frame() - slow.net->Frame();
  EXPECT_GE(ahead, net::kPredictionWindow);
  EXPECT_LE(ahead, net::kPredictionWindow + net::kMaxOwnDelay + 1);
  EXPECT_EQ(host->net->WaitingFor(), 1);
  EXPECT_EQ(host->net->GetPhase(), Phase::Playing);
  const uint32_t held = host->net->Frame();
  RunFrames(60);
  EXPECT_EQ(slow.net->GetPhase(), Phase::Playing);
  EXPECT_GT(host->net->Frame(), held + 40) << "the host went on with it";
  ExpectSameFrames(*host, slow);
  EXPECT_GT(host->net->HashesCompared(), 0u);
}

}  // namespace
}  // namespace vt::testing
