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

}  // namespace
}  // namespace vt::testing
