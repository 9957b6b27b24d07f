// Watchers of a network game over the in-memory link: one there before the start and one
// coming mid-game run the very frames the players ran, to the same state; a watcher that
// vanishes or stalls holds nobody up; a fifth is refused; one that breaks the rules is cut
// off with the reason logged, and the players never notice. Also what the host keeps for
// watchers and their messages' bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/watch_feed.h"
#include "net/watch_session.h"
#include "state/play_state.h"
#include "support/net_sessions_fixture.h"

namespace vt::testing {
namespace {

using net::EndReason;
using net::Phase;

class NetWatchersTest : public NetSessionsTest {
 protected:
  Box& Watch() {
    watchers.push_back(MakeBox());
    Box& b = *watchers.back();
    b.net = std::make_unique<net::WatchSession>(b.clock, network->Connect(kPort), "loop");
    b.net->LogTo([&b](const std::string& line) { b.log.push_back(line); });
    for (int round = 0; round < 3; ++round) {
      host->net->Pump(host->g);
      b.net->Pump(b.g);
    }
    return b;
  }
  // The start reaches the watchers there before it.
  void StartWatched() {
    Start();
    for (auto& w : watchers) w->net->Pump(w->g);
  }
  // The players run `frames` more frames; the watchers run what they have, after each round.
  void RunWithWatchers(uint32_t frames) {
    for (uint32_t f = 0; f < frames; ++f) {
      RunFrames(1);
      CatchUp();
    }
  }
  // Every watcher still watching runs every frame it has or can get, within a bound.
  void CatchUp() {
    for (int round = 0; round < 20000; ++round) {
      bool ran = false;
      host->net->Pump(host->g);
      for (auto& w : watchers) {
        if (w->net->GetPhase() != Phase::Playing) continue;
        w->net->Pump(w->g);
        if (w->net->WaitingFor() >= 0 || w->net->GetPhase() != Phase::Playing) continue;
        w->net->BeforeTick(w->g, w->calls);
        w->driven.push_back(w->g.DrivenActions);
        if (!w->net->RunFrame(w->g, 0)) w->calls.FrameTick(0);
        w->net->AfterFrame(w->g, w->calls);
        ran = true;
      }
      if (!ran) return;
    }
    ADD_FAILURE() << "a watcher never caught up";
  }
  // A watcher stops a few frames behind; the rest it runs as the players run on.
  void ExpectSameState(Box& w) {
    ASSERT_EQ(w.net->GetPhase(), Phase::Playing) << w.Log() << host->Log();
    EXPECT_LE(w.net->Frame(), host->net->Frame()) << "never ahead of the players";
    // The host's state when it was at the watcher's frame is not kept: run the host and the
    // watcher to the same frame, the watcher going last.
    const uint32_t at = host->net->Frame();
    for (int round = 0; round < 200 && w.net->Frame() < at; ++round) {
      host->net->Pump(host->g);
      w.net->Pump(w.g);
      if (w.net->FramesBehind() == 0) continue;
      w.net->BeforeTick(w.g, w.calls);
      w.driven.push_back(w.g.DrivenActions);
      if (!w.net->RunFrame(w.g, 0)) w.calls.FrameTick(0);
      w.net->AfterFrame(w.g, w.calls);
    }
    ASSERT_EQ(w.net->Frame(), at);
    EXPECT_EQ(PlayStateHash(w.g), PlayStateHash(host->g));
    ExpectSameFrames(*host, w);
  }

  std::vector<std::unique_ptr<Box>> watchers;
};

TEST_F(NetWatchersTest, WatchersBeforeTheStartAndMidGameReachThePlayersState) {
  HostGame();
  Join(0b0010);
  Box& early = Watch();
  EXPECT_EQ(early.net->GetPhase(), Phase::Lobby) << host->Log();
  EXPECT_EQ(host->net->Watchers(), 1);
  EXPECT_EQ(host->net->Peers(), 1) << "a watcher takes no seat";
  StartWatched();
  ASSERT_EQ(early.net->GetPhase(), Phase::Playing);
  EXPECT_EQ(early.net->OwnSlots(), 0) << "nor sends input";
  RunWithWatchers(150);
  Box& late = Watch();
  ASSERT_EQ(late.net->GetPhase(), Phase::Playing) << host->Log();
  EXPECT_GT(late.net->FramesBehind(), net::kWatchCatchUpAbove) << "it has frames to catch up";
  CatchUp();
  EXPECT_LE(late.net->FramesBehind(), net::kWatchFollowFrames);
  RunWithWatchers(150);
  ExpectSameState(early);
  ExpectSameState(late);
  EXPECT_EQ(host->net->FramesWaited(), peers[0]->net->FramesWaited())
      << "the watchers held nobody up";
  // The game played out: the watchers run the last frames and end as the players did.
  for (Box* b : All()) b->g.ScreenState = Screen::ssMainMenu;
  RunFrames(1);
  ASSERT_EQ(host->net->GetPhase(), Phase::Ended);
  // The watchers have every frame but the last, which leaves them at the menu as well.
  for (auto& w : watchers) w->g.ScreenState = Screen::ssMainMenu;
  CatchUp();
  for (auto& w : watchers) {
    EXPECT_EQ(w->net->GetPhase(), Phase::Ended) << w->Log();
    EXPECT_EQ(w->net->Frame(), host->net->Frame());
    EXPECT_EQ(w->net->Notice(), "") << "nothing went wrong";
  }
}

TEST_F(NetWatchersTest, AWatcherThatVanishesOrStallsHoldsNobodyUp) {
  HostGame();
  Join(0b0010);
  Box& stalled = Watch();
  Box& going = Watch();
  StartWatched();
  RunWithWatchers(30);
  going.net->End(going.g, EndReason::Vanished);
  // The stalled one is never run again; the players play on without a wait.
  const uint32_t waitedBefore = host->net->FramesWaited();
  RunFrames(300);
  EXPECT_EQ(host->net->Frame(), 330u);
  EXPECT_EQ(peers[0]->net->Frame(), 330u);
  EXPECT_EQ(host->net->FramesWaited(), waitedBefore);
  EXPECT_EQ(host->net->GetPhase(), Phase::Playing);
  EXPECT_TRUE(host->LogHas("host drops watcher connection")) << host->Log();
  EXPECT_TRUE(peers[0]->log.empty()) << peers[0]->Log();
  EXPECT_EQ(stalled.net->GetPhase(), Phase::Playing);
}

TEST_F(NetWatchersTest, AFifthWatcherIsRefused) {
  HostGame();
  for (int n = 0; n < net::kMaxWatchers; ++n) EXPECT_EQ(Watch().net->GetPhase(), Phase::Lobby);
  Box& fifth = Watch();
  EXPECT_EQ(fifth.net->GetPhase(), Phase::Ended);
  EXPECT_EQ(fifth.net->Notice(), "За этой игрой уже смотрят четверо: мест для зрителей нет.");
  EXPECT_EQ(host->net->Watchers(), net::kMaxWatchers);
  EXPECT_EQ(Join(0b0010).net->GetPhase(), Phase::Lobby) << "a player still finds a seat";
}

TEST_F(NetWatchersTest, AWatcherThatBreaksTheRulesIsCutOffAndThePlayersPlayOn) {
  net::Message watch = HonestHello();
  watch.kind = net::Kind::Watch;
  net::Message inputs;
  inputs.kind = net::Kind::Inputs;
  inputs.inputs.machine = 0;
  net::Message claim;
  claim.kind = net::Kind::Claim;
  claim.number = 0b1000;
  net::Message hash;
  hash.kind = net::Kind::Hash;
  hash.hash = {0, 30, 1};
  net::Message ahead;
  ahead.kind = net::Kind::Watched;
  ahead.frame = 100000;
  net::Message oldWatch = watch;
  oldWatch.hello.protocol = net::kProtocolVersion - 1;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* logged;
  };
  const Case cases[] = {
      {"bytes that are no message", {0xEE, 1}, "a packet that is no message"},
      {"inputs in the host's name", net::Encode(inputs), "a watcher sent what only a player"},
      {"a claim for a seat", net::Encode(claim), "a watcher sent what only a player"},
      {"a hash", net::Encode(hash), "a watcher sent what only a player"},
      {"a second hello", net::Encode(watch), "a watcher sent what only a player"},
      {"frames it was never sent", net::Encode(ahead), "says it has frames never sent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    watchers.clear();
    HostGame();
    Join(0b0010);
    Start();
    RunFrames(20);
    RawLink raw{network->Connect(kPort)};
    host->net->Pump(host->g);
    raw.Poll();
    raw.Send(watch);
    host->net->Pump(host->g);
    raw.Poll();
    ASSERT_FALSE(raw.heard.empty());
    EXPECT_EQ(raw.heard[0].kind, net::Kind::Welcome);
    EXPECT_EQ(raw.heard[0].number, net::kWatcherNumber);
    ASSERT_GE(raw.heard.size(), 3u);
    EXPECT_EQ(raw.heard[1].kind, net::Kind::Start) << "the start, then the frames so far";
    EXPECT_EQ(raw.heard[2].kind, net::Kind::Frames);
    EXPECT_EQ(raw.heard[2].frames.first, 0u);
    raw.link->Send(raw.conn, c.bytes);
    host->net->Pump(host->g);
    raw.Poll();
    EXPECT_TRUE(raw.cut);
    EXPECT_TRUE(host->LogHas(c.logged)) << host->Log();
    EXPECT_EQ(host->net->Watchers(), 0);
    RunFrames(20);
    EXPECT_EQ(host->net->Frame(), 40u);
    EXPECT_EQ(peers[0]->net->Frame(), 40u);
    EXPECT_TRUE(peers[0]->log.empty()) << "the players never noticed: " << peers[0]->Log();
  }
  // A watcher of another version is refused, not welcomed.
  Fresh();
  HostGame();
  RawLink raw{network->Connect(kPort)};
  host->net->Pump(host->g);
  raw.Poll();
  raw.Send(oldWatch);
  host->net->Pump(host->g);
  raw.Poll();
  ASSERT_EQ(raw.heard.size(), 1u);
  EXPECT_EQ(raw.heard[0].kind, net::Kind::Refuse);
  EXPECT_EQ(raw.heard[0].number, static_cast<uint8_t>(net::RefuseReason::Version));
}

TEST_F(NetWatchersTest, AHostThatSendsFramesOutOfOrderEndsTheWatching) {
  RawLink raw{network->Listen(kPort, 4)};
  Box& w = *watchers.emplace_back(MakeBox());
  w.net = std::make_unique<net::WatchSession>(w.clock, network->Connect(kPort), "loop");
  w.net->Pump(w.g);
  raw.Poll();
  ASSERT_EQ(raw.heard.size(), 1u);
  EXPECT_EQ(raw.heard[0].kind, net::Kind::Watch);
  net::Message m;
  m.kind = net::Kind::Welcome;
  m.number = net::kWatcherNumber;
  raw.Send(m);
  m.kind = net::Kind::Start;
  m.start.state = PlayStateBytes(w.g);
  raw.Send(m);
  m.kind = net::Kind::Frames;
  m.frames.first = 5;  // frames 0..4 never came
  m.frames.frames.resize(3);
  raw.Send(m);
  w.net->Pump(w.g);
  EXPECT_EQ(w.net->GetPhase(), Phase::Ended);
  EXPECT_EQ(w.net->Notice(), "Хозяин прислал неверные кадры: смотреть игру дальше нельзя.");
}

// What the host keeps for watchers, with no sockets: the window of frames sent ahead, and
// the watcher behind for too long found out, with the time allowed to catch up.
TEST(NetWatchFeed, SendsAWindowAheadAndFindsTheWatcherBehindTooLong) {
  net::WatchFeed feed;
  feed.Begin();
  ASSERT_TRUE(feed.Add(7, 0, 0));
  for (uint32_t f = 0; f < net::kWatchWindow + 1000; ++f) feed.Keep(net::FrameInput{});
  uint32_t sent = 0;
  for (const net::Frames& m : feed.Due(7, false)) sent += static_cast<uint32_t>(m.frames.size());
  EXPECT_EQ(sent, net::kWatchWindow) << "no more than the window ahead of what it ran";
  EXPECT_TRUE(feed.Due(7, false).empty());
  EXPECT_FALSE(feed.TakeWatched(7, net::kWatchWindow + 1)) << "a frame never sent";
  EXPECT_TRUE(feed.TakeWatched(7, 1000));
  EXPECT_FALSE(feed.Due(7, false).empty()) << "the window moves on";

  const uint32_t at = feed.End();
  EXPECT_EQ(feed.Laggard(at, 0), -1) << "behind, but not yet for long";
  EXPECT_EQ(feed.Laggard(at, net::kWatchBehindMs), -1);
  EXPECT_EQ(feed.Laggard(at, net::kWatchBehindMs + 1), 7);
  feed.TakeWatched(7, at - 1);
  EXPECT_EQ(feed.Laggard(at, 2 * net::kWatchBehindMs), -1) << "caught up";

  // One joining a long game is given the time to catch up from where it joined.
  net::WatchFeed late;
  late.Begin();
  for (int n = 0; n < net::kMaxWatchers; ++n) ASSERT_TRUE(late.Add(n, 100000, 0));
  EXPECT_FALSE(late.Add(99, 100000, 0)) << "a fifth";
  EXPECT_EQ(late.Laggard(100000, 0), -1);
  EXPECT_EQ(late.Laggard(100000, net::kWatchBehindMs + 1), -1);
  EXPECT_EQ(late.Laggard(100000, net::kWatchBehindMs + 100000 / net::kWatchCatchUpPerMs + 1), 0);
}

TEST(NetWatchFeed, KeepsTheGameFromItsStartUpToTheBound) {
  net::WatchFeed feed;
  feed.Begin();
  for (uint32_t f = 0; f < net::kWatchKeptFrames; ++f) feed.Keep(net::FrameInput{});
  EXPECT_TRUE(feed.FromStart());
  feed.Keep(net::FrameInput{});
  EXPECT_FALSE(feed.FromStart()) << "a late watcher is refused from now on";
  EXPECT_EQ(feed.Size(), net::kWatchKeptFrames);
}

TEST(NetWatchProtocol, FramesAndWatchedReadBackAndBadOnesAreRefused) {
  net::FrameInput in;
  in.escape = true;
  in.actions = {1, 2, 4, 0x1F};
  in.goneSlots = 0b0100;
  const net::FrameInput back = net::FromWatchFrame(net::ToWatchFrame(in));
  EXPECT_EQ(back.actions, in.actions);
  EXPECT_TRUE(back.escape);
  EXPECT_FALSE(back.click);
  EXPECT_EQ(back.goneSlots, in.goneSlots);

  net::Message m;
  m.kind = net::Kind::Frames;
  m.frames.first = 77;
  m.frames.frames = {net::ToWatchFrame(in), net::WatchFrame{}};
  std::vector<uint8_t> bytes = net::Encode(m);
  const auto read = net::Decode(bytes.data(), bytes.size());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->frames.first, 77u);
  EXPECT_EQ(read->frames.frames, m.frames.frames);

  const auto bad = [](std::vector<uint8_t> b) { return !net::Decode(b.data(), b.size()); };
  std::vector<uint8_t> flags = bytes;
  flags[7] = 0x80;  // the first frame's flags
  std::vector<uint8_t> action = bytes;
  action[8] = 0x20;
  std::vector<uint8_t> gone = bytes;
  gone[12] = 0x10;
  std::vector<uint8_t> none = {static_cast<uint8_t>(net::Kind::Frames), 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> many = {static_cast<uint8_t>(net::Kind::Frames), 0, 0, 0, 0, 1, 1};
  many.resize(many.size() + 257 * net::kWatchFrameBytes);
  std::vector<uint8_t> shortOne(bytes.begin(), bytes.end() - 1);
  std::vector<uint8_t> longOne = bytes;
  longOne.push_back(0);
  for (const auto& b : {flags, action, gone, none, many, shortOne, longOne}) EXPECT_TRUE(bad(b));
  net::Message welcome;
  welcome.kind = net::Kind::Welcome;
  welcome.number = net::kWatcherNumber;
  bytes = net::Encode(welcome);
  EXPECT_TRUE(net::Decode(bytes.data(), bytes.size())) << "a watcher's welcome";
  bytes.back() = 9;
  EXPECT_FALSE(net::Decode(bytes.data(), bytes.size()));
}

}  // namespace
}  // namespace vt::testing
