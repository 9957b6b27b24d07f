// Network games' replays: every machine keeps one of every machine's input, which plays back
// by itself on a machine of its own to the hashes the game had; the host's and a peer's are
// the same game. And a team battle played by two machines ends alike on both.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files.h"
#include "headless/runner.h"
#include "replay/format.h"
#include "state/play_state.h"
#include "support/data_copy.h"
#include "support/net_machine.h"
#include "support/net_relay.h"
#include "support/net_sessions_fixture.h"
#include "support/runner_json_check.h"
#include "support/temp_dir.h"

namespace vt::testing {
namespace {

namespace fs = std::filesystem;

// What a replay says of its game: the hash at every level end and at its end, the frames.
struct ReplayMarks {
  std::vector<std::string> levelEnds;
  std::string end;
  uint64_t frames = 0;
};

class NetReplaysTest : public ::testing::Test {
 protected:
  static uint16_t FreshPort() {
    static int n = 0;
    return static_cast<uint16_t>(20000 + (getpid() * 41 + 1109 * n++) % 30000);
  }
  fs::path File(const std::string& name) const { return dir.path() / name; }

  // A battle of strong computer players to `roundsToWin`, `teams` clicks on the teams button;
  // the host has slot 1, the peer, behind a lossy relay, `peerSlots` (claimed as "2 3 4").
  // Each machine dumps at the first round's end, and saves its replay once the match is over
  // and back at the menu; or the peer leaves after `peerLeavesAfter` frames and saves its own.
  void PlayBattle(int roundsToWin, int teams, int players, const std::string& peerSlots,
                  int peerLeavesAfter = 0) {
    const uint16_t port = FreshPort();
    std::ostringstream host;
    host << kHostToSetup << "net wait-peers 1\nnet wait-players " << players << "\nframes 2\n";
    for (int i = 0; i < 3; ++i)
      host << "mouse 325 40\nbutton left down\nbutton left up\nframes 2\n";
    for (int i = roundsToWin; i < 3; ++i)
      host << "mouse 390 300\nbutton right down\nbutton right up\nframes 2\n";
    for (int i = 0; i < teams; ++i)
      host << "mouse 540 300\nbutton left down\nbutton left up\nframes 2\n";
    for (int p = 0; p < players; ++p) {
      host << "mouse " << 90 + 150 * p << " 134\n";
      for (int click = 0; click < 3; ++click)
        host << "button left down\nbutton left up\nframes 2\n";
    }
    host << "dump " << File("setup.json").string() << "\n"
         << "net wander 1\nmouse 325 468\nbutton left down\nframes 1\nbutton left up\n"
         << "net play-levels 1 30000\ndump " << File("host-round.json").string()
         << "\nnet play-out 30000\ndump " << File("host.json").string() << "\nnet save-replay "
         << File("host.vtr").string() << "\n";
    std::ostringstream peer;
    peer << "activate\nframes 20\nnet claim " << peerSlots << "\nnet wait-start\nnet wander 2\n";
    if (peerLeavesAfter) {
      peer << "net play-out " << peerLeavesAfter << "\nnet leave\n";
    } else {
      peer << "net play-levels 1 30000\ndump " << File("peer-round.json").string()
           << "\nnet play-out 30000\n";
    }
    peer << "dump " << File("peer.json").string() << "\nnet save-replay "
         << File("peer.vtr").string() << "\n";
    const std::vector<std::string> delay = {"--input-delay", "30"};
    std::vector<std::string> args = {"--seed", "11", "--host", std::to_string(port)};
    args.insert(args.end(), delay.begin(), delay.end());
    machines.push_back(std::make_unique<Machine>(dir.path(), "host", args, host.str()));
    relays.push_back(std::make_unique<UdpRelay>(port, 101));
    args = {"--seed", "21", "--join", "127.0.0.1:" + std::to_string(relays.back()->Port())};
    args.insert(args.end(), delay.begin(), delay.end());
    machines.push_back(std::make_unique<Machine>(dir.path(), "peer", args, peer.str()));
    // A guard against a hang, never a measure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (const auto& m : machines) ASSERT_EQ(m->Wait(deadline), 0) << m->Output();
  }

  jcheck::Value Dump(const std::string& name) const {
    jcheck::Value v;
    std::string err;
    EXPECT_TRUE(jcheck::ParseFile(File(name + ".json").string(), v, err)) << name << ": " << err;
    return v;
  }
  static std::vector<std::string> LevelHashes(const jcheck::Value& d) {
    std::vector<std::string> out;
    for (const jcheck::Value& h : d.at("Net").at("LevelHashes").arr) out.push_back(h.str);
    return out;
  }

  // Reads the replay `name` and plays it back on a runner of its own, which must find every
  // level end and the end in step; what it found.
  ReplayMarks PlayBack(const std::string& name) {
    ReplayMarks marks;
    const Outcome<std::vector<uint8_t>> bytes = ReadWholeFile(File(name + ".vtr").string());
    EXPECT_TRUE(bytes) << name;
    if (!bytes) return marks;
    const Outcome<replay::Replay> read = replay::ReadReplay(*bytes, KeyboardState::kCodeCount);
    EXPECT_TRUE(read) << name << ": " << read.Message();
    if (!read) return marks;
    EXPECT_EQ(read->format, replay::kNetworkFormat);
    for (const replay::Event& e : read->events) {
      if (e.call == replay::Call::LevelEnd) marks.levelEnds.push_back(HashText(e.value));
    }
    marks.end = HashText(read->endHash);
    marks.frames = read->frames;
    headless::Runner runner(std::nullopt, data.data().string());
    runner.SetDrawing(false);
    std::string log;
    EXPECT_EQ(runner.PlayReplay(*read, true, log), "") << name << ":\n" << log;
    EXPECT_EQ(HashText(PlayStateHash(runner.game())), marks.end) << name;
    return marks;
  }

  TempDir dir;
  DataCopy data;
  std::vector<std::unique_ptr<UdpRelay>> relays;
  std::vector<std::unique_ptr<Machine>> machines;
};

// Two strong computer players, one each machine's, to two won rounds behind a relay that
// delays, reorders and loses: both machines' replays play back to the hashes the game had,
// and they are the same game.
TEST_F(NetReplaysTest, BothMachinesKeepTheGameAndItPlaysBackAnywhere) {
  PlayBattle(2, 0, 2, "2");
  const jcheck::Value host = Dump("host"), peer = Dump("peer");
  ASSERT_EQ(host.at("Net").at("Message").str, "");
  ASSERT_GE(LevelHashes(host).size(), 2u) << "two rounds or more ended";
  const ReplayMarks fromHost = PlayBack("host"), fromPeer = PlayBack("peer");
  EXPECT_EQ(fromHost.levelEnds, LevelHashes(host));
  EXPECT_EQ(fromPeer.levelEnds, LevelHashes(peer));
  EXPECT_EQ(fromPeer.levelEnds, fromHost.levelEnds);
  EXPECT_EQ(fromPeer.end, fromHost.end);
  EXPECT_EQ(fromHost.frames, static_cast<uint64_t>(host.at("Net").at("Frame").num));
  EXPECT_EQ(fromPeer.frames, fromHost.frames);
  EXPECT_EQ(host.at("Net").at("ReplayBytes").num,
            static_cast<double>(fs::file_size(File("host.vtr"))));
}

// The peer leaves mid-round: its replay ends at the last state every machine had confirmed,
// the host's goes on without its player to the match's end, and each plays back in step.
TEST_F(NetReplaysTest, AGameCutShortIsKeptToItsLastConfirmedState) {
  PlayBattle(1, 0, 2, "2", 400);
  const jcheck::Value host = Dump("host"), peer = Dump("peer");
  ASSERT_EQ(host.at("Net").at("GoneSlots").num, 2) << "slot 2 left";
  const ReplayMarks fromHost = PlayBack("host"), fromPeer = PlayBack("peer");
  EXPECT_LE(fromPeer.frames, static_cast<uint64_t>(peer.at("Net").at("Frame").num));
  EXPECT_GT(fromPeer.frames + 30, static_cast<uint64_t>(peer.at("Net").at("Frame").num));
  EXPECT_GT(fromHost.frames, fromPeer.frames);
  EXPECT_EQ(fromHost.levelEnds, LevelHashes(host));
}

// Teams chosen on the host's setup screen, two on two across the machines (the host's slot 1
// with the peer's slot 2): every round ends alike on both, and the match names the same team.
TEST_F(NetReplaysTest, ATeamBattleEndsAlikeOnBothMachines) {
  PlayBattle(1, 1, 4, "2 3 4");
  ASSERT_EQ(Dump("setup").at("Battle").at("Teams").num, 1) << "two on two";
  const jcheck::Value host = Dump("host"), peer = Dump("peer");
  ASSERT_EQ(host.at("Net").at("Message").str, "");
  ASSERT_FALSE(LevelHashes(host).empty());
  EXPECT_EQ(LevelHashes(peer), LevelHashes(host));
  EXPECT_EQ(peer.at("StateHash").str, host.at("StateHash").str);
  // The round that decided the match, as each machine saw it once its end was confirmed.
  const jcheck::Value hostRound = Dump("host-round"), peerRound = Dump("peer-round");
  const jcheck::Value& battle = hostRound.at("Battle");
  const int winner = static_cast<int>(battle.at("MatchWinner").num);
  ASSERT_GE(winner, 0) << "a team won the round, and with it the match";
  EXPECT_EQ(peerRound.at("Battle").at("MatchWinner").num, winner);
  // The winner's team-mate (slots 1 and 2, 3 and 4) won the round with it, the others not.
  const auto& wins = battle.at("RoundWins").arr;
  EXPECT_EQ(wins.at(static_cast<size_t>(winner ^ 1)).num, 1);
  EXPECT_EQ(wins.at(static_cast<size_t>(winner ^ 2)).num, 0);
  EXPECT_EQ(PlayBack("host").levelEnds, LevelHashes(host));
}

// The golden network game with its start state cut short (behind a sound checksum, as a
// hostile file would have it): playback stops there and says why, nothing more runs.
TEST_F(NetReplaysTest, AStartStateThatCannotBeReadStopsThePlayback) {
  const Outcome<std::vector<uint8_t>> bytes =
      ReadWholeFile(VERTUSHAN_SOURCE_DIR "/tests/goldens/network.vtr");
  ASSERT_TRUE(bytes);
  Outcome<replay::Replay> read = replay::ReadReplay(*bytes, KeyboardState::kCodeCount);
  ASSERT_TRUE(read) << read.Message();
  read->netStart.resize(read->netStart.size() / 2);
  headless::Runner runner(std::nullopt, data.data().string());
  runner.SetDrawing(false);
  std::string log;
  const std::string error = runner.PlayReplay(*read, true, log);
  EXPECT_NE(error.find("the network game's start"), std::string::npos) << error;
  EXPECT_EQ(runner.game().ScreenState, Screen::ssSplash) << "no frame ran: " << log;
}

// Over the in-memory link: each machine's keeper gets the network game's replay, not its own
// calls, whether the game is played out or cut short by the host leaving; host and peer keep
// the same frames, level ends and end.
TEST_F(NetSessionsTest, EveryMachineKeepsTheNetworkGameInPlaceOfItsOwnCalls) {
  for (const bool playedOut : {true, false}) {
    SCOPED_TRACE(playedOut ? "played out" : "the host left");
    Fresh();
    HostGame();
    Join(0b0010);
    for (Box* b : All()) b->net->KeepReplayWith(&b->calls);
    Start();
    RunFrames(70);
    if (playedOut) {
      for (Box* b : All()) b->g.ScreenState = Screen::ssMainMenu;
      RunFrames(1);
    } else {
      host->net->End(host->g, net::EndReason::Left);
      PumpAll();
    }
    std::vector<replay::Replay> kept;
    for (Box* b : All()) {
      ASSERT_EQ(b->net->GetPhase(), net::Phase::Ended);
      const std::optional<std::vector<uint8_t>> file = b->calls.TakeFinishedGame();
      ASSERT_TRUE(file);
      EXPECT_EQ(*file, b->net->Replay());
      Outcome<replay::Replay> read = replay::ReadReplay(*file, KeyboardState::kCodeCount);
      ASSERT_TRUE(read) << read.Message();
      EXPECT_EQ(read->format, replay::kNetworkFormat);
      // Cut short, it ends at the last confirmed state whose hash is known.
      if (playedOut) {
        EXPECT_EQ(read->frames, b->net->Frame());
      } else {
        EXPECT_LE(read->frames, b->net->Frame());
        EXPECT_GT(read->frames + 30, b->net->Frame());
      }
      kept.push_back(std::move(*read));
    }
    EXPECT_EQ(kept[1].netStart, kept[0].netStart);
    EXPECT_EQ(kept[1].frames, kept[0].frames);
    EXPECT_EQ(kept[1].endHash, kept[0].endHash);
    ASSERT_EQ(kept[1].events.size(), kept[0].events.size());
    for (size_t i = 0; i < kept[0].events.size(); ++i) {
      EXPECT_EQ(kept[1].events[i].net, kept[0].events[i].net) << i;
      EXPECT_EQ(kept[1].events[i].repeat, kept[0].events[i].repeat) << i;
    }
  }
}

}  // namespace
}  // namespace vt::testing
