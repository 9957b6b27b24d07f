// Network games of two to four headless runners on loopback, each peer behind a relay that
// delays, reorders and loses datagrams: every machine reaches the same state hash at every
// level end and at the end, and a machine that stops mid-level leaves the others playing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/enet_link.h"
#include "net/protocol.h"
#include "replay/data_files.h"
#include "support/net_machine.h"
#include "support/net_relay.h"
#include "support/runner_json_check.h"
#include "support/temp_dir.h"

extern char** environ;

namespace vt::testing {
namespace {

namespace fs = std::filesystem;

class NetPlayTest : public ::testing::Test {
 protected:
  // Enough for three campaign levels of strong computer players, story and results between.
  static constexpr int kCampaignFrames = 12000;

  static uint16_t FreshPort() {
    static int n = 0;
    return static_cast<uint16_t>(20000 + (getpid() * 37 + 1013 * n++) % 30000);
  }

  // The host waits for `peers` and their players, starts the campaign, and plays until the
  // game is over; it ends the level with Escape at frame `escapeAt` should nobody have died.
  std::string HostScript(int peers, int escapeAt) const {
    std::ostringstream s;
    s << kHostToSetup << "net wait-peers " << peers << "\nnet wait-players " << peers + 1
      << "\nframes 2\nnet wander 1\nmouse 325 468\nbutton left down\nframes 1\n"
         "button left up\nnet play-out "
      << escapeAt
      << "\nkey escape down\nnet play-out 3\nkey escape up\nnet play-out 5000\n"
         "dump "
      << (dir.path() / "host.json").string() << "\n";
    return s.str();
  }
  // A peer takes `slot` and plays on until the game is over, or vanishes after `vanishAfter`.
  std::string PeerScript(int n, int slot, int vanishAfter = 0, int playOut = 5000) const {
    std::ostringstream s;
    s << "activate\nframes 20\nnet claim " << slot << "\nnet wait-start\nnet wander " << n + 1
      << "\n";
    if (vanishAfter) {
      s << "net play-out " << vanishAfter << "\ndump "
        << (dir.path() / ("peer" + std::to_string(n) + ".json")).string() << "\nnet vanish\n";
    } else {
      s << "net play-out " << playOut << "\ndump "
        << (dir.path() / ("peer" + std::to_string(n) + ".json")).string() << "\n";
    }
    return s.str();
  }

  // Plays a game of a host and `peers` peers, each peer behind its own relay (by default
  // 50..150 ms a round trip and 5 % lost; else oneWayMs each way, lossPercent lost).
  void Play(int peers, const std::vector<std::string>& extraArgs, int escapeAt, int vanishing = 0,
            int oneWayMs = -1, int lossPercent = 0) {
    const uint16_t port = FreshPort();
    std::vector<std::string> hostArgs = {"--seed", "11", "--host", std::to_string(port)};
    hostArgs.insert(hostArgs.end(), extraArgs.begin(), extraArgs.end());
    machines.push_back(
        std::make_unique<Machine>(dir.path(), "host", hostArgs, HostScript(peers, escapeAt)));
    for (int n = 1; n <= peers; ++n) {
      const uint32_t seed = 100u + static_cast<uint32_t>(n);
      relays.push_back(
          oneWayMs < 0 ? std::make_unique<UdpRelay>(port, seed)
                       : std::make_unique<UdpRelay>(port, seed, oneWayMs, oneWayMs, lossPercent));
      std::vector<std::string> args = {"--seed", std::to_string(20 + n), "--join",
                                       "127.0.0.1:" + std::to_string(relays.back()->Port())};
      args.insert(args.end(), extraArgs.begin(), extraArgs.end());
      machines.push_back(std::make_unique<Machine>(dir.path(), "peer" + std::to_string(n), args,
                                                   PeerScript(n, n + 1, n == vanishing ? 200 : 0)));
    }
    // A guard against a hang, never a measure: a game takes seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    for (size_t i = 0; i < machines.size(); ++i) {
      EXPECT_EQ(machines[i]->Wait(deadline), 0) << "machine " << i << ":\n"
                                                << machines[i]->Output();
    }
  }

  // A host and `peers` peers behind relays; every slot of a machine is a strong computer
  // player (the host's is slot 1, peer n's slot n + 1).
  void PlayCampaign(int peers) {
    const uint16_t port = FreshPort();
    const std::vector<std::string> delay = {"--input-delay", "30"};
    std::ostringstream host;
    host << kHostToSetup << "net wait-peers " << peers << "\nnet wait-players " << peers + 1
         << "\nframes 2\n";
    for (int p = 0; p <= peers; ++p) {
      host << "mouse " << 90 + 150 * p << " 134\n";
      for (int click = 0; click < 3; ++click)
        host << "button left down\nbutton left up\nframes 2\n";
    }
    host << "dump " << (dir.path() / "setup.json").string() << "\n"
         << "net wander 1\nmouse 325 468\nbutton left down\nframes 1\nbutton left up\n"
         << "net play-levels 3 " << kCampaignFrames << "\ndump "
         << (dir.path() / "levels.json").string() << "\nkey escape down\nnet play-out 3000\n"
         << "key escape up\ndump " << (dir.path() / "host.json").string() << "\n";
    std::vector<std::string> args = {"--seed", "11", "--host", std::to_string(port)};
    args.insert(args.end(), delay.begin(), delay.end());
    machines.push_back(std::make_unique<Machine>(dir.path(), "host", args, host.str()));
    for (int n = 1; n <= peers; ++n) {
      relays.push_back(std::make_unique<UdpRelay>(port, 100u + static_cast<uint32_t>(n)));
      args = {"--seed", std::to_string(20 + n), "--join",
              "127.0.0.1:" + std::to_string(relays.back()->Port())};
      args.insert(args.end(), delay.begin(), delay.end());
      machines.push_back(
          std::make_unique<Machine>(dir.path(), "peer" + std::to_string(n), args,
                                    PeerScript(n, n + 1, 0, kCampaignFrames + 3000)));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    for (size_t i = 0; i < machines.size(); ++i) {
      ASSERT_EQ(machines[i]->Wait(deadline), 0) << "machine " << i << ":\n"
                                                << machines[i]->Output();
    }
    const jcheck::Value setup = Dump("setup");
    for (int p = 0; p <= peers; ++p)
      ASSERT_EQ(setup.at("Computer").arr.at(static_cast<size_t>(p)).num, 3) << "slot " << p + 1;
  }

  jcheck::Value Dump(const std::string& name) const {
    jcheck::Value v;
    std::string err;
    EXPECT_TRUE(jcheck::ParseFile((dir.path() / (name + ".json")).string(), v, err))
        << name << ": " << err;
    return v;
  }

  static std::vector<std::string> LevelHashes(const jcheck::Value& d) {
    std::vector<std::string> out;
    for (const jcheck::Value& h : d.at("Net").at("LevelHashes").arr) out.push_back(h.str);
    return out;
  }

  // Every named machine ended the game normally, in the same state, through the same level
  // ends, having compared hashes on the way.
  void ExpectSameGame(const std::vector<std::string>& names) {
    const jcheck::Value host = Dump(names[0]);
    for (const std::string& n : names) {
      const jcheck::Value& d = Dump(n).at("Net");
      std::cerr << n << " frame " << d.at("Frame").num << " wait " << d.at("WaitMs").num
                << " waited " << d.at("FramesWaited").num << " sent " << d.at("BytesSent").num
                << " delay " << d.at("InputDelay").num << " rtt " << d.at("RoundTripMs").num
                << " levels " << d.at("LevelHashes").arr.size() << "\n";
    }
    ASSERT_EQ(host.at("Net").at("Phase").str, "ended") << host.at("Net").at("Message").str;
    EXPECT_EQ(host.at("Net").at("Message").str, "");
    EXPECT_FALSE(LevelHashes(host).empty()) << "a level was played to its end";
    for (size_t i = 1; i < names.size(); ++i) {
      const jcheck::Value d = Dump(names[i]);
      SCOPED_TRACE(names[i]);
      EXPECT_EQ(d.at("Net").at("Phase").str, "ended");
      EXPECT_EQ(d.at("Net").at("Message").str, "");
      EXPECT_EQ(LevelHashes(d), LevelHashes(host));
      EXPECT_EQ(d.at("StateHash").str, host.at("StateHash").str);
      EXPECT_EQ(d.at("Net").at("Frame").num, host.at("Net").at("Frame").num);
      EXPECT_GT(d.at("Net").at("HashesCompared").num, 0);
    }
  }

  TempDir dir;
  std::vector<std::unique_ptr<UdpRelay>> relays;
  std::vector<std::unique_ptr<Machine>> machines;
};

// The own input's delay stays as in the window, whatever the trip: the guesses hide the rest.
TEST_F(NetPlayTest, TwoMachinesPlayTheSameGame) {
  Play(1, {}, 400);
  ExpectSameGame({"host", "peer1"});
  EXPECT_EQ(Dump("peer1").at("Net").at("InputDelay").num, 2);
}

// A longer, fixed delay lets runners that wait for no clock play faster than real time.
TEST_F(NetPlayTest, FourMachinesPlayTheSameGame) {
  Play(3, {"--input-delay", "12"}, 700);
  ExpectSameGame({"host", "peer1", "peer2", "peer3"});
  const jcheck::Value host = Dump("host");
  EXPECT_EQ(host.at("Net").at("Peers").num, 3);
}

// Strong computer players, one in each machine's slot, play the campaign from level 1 behind
// the relays: each drives its slot alike on every machine, from the shared state alone. The
// host ends the game with Escape once three levels have ended.
TEST_F(NetPlayTest, ComputerPlayersPlayACampaignInStep) {
  for (const int peers : {1, 3}) {
    SCOPED_TRACE(std::to_string(peers + 1) + " machines");
    machines.clear();
    relays.clear();
    PlayCampaign(peers);
    std::vector<std::string> names = {"host"};
    for (int n = 1; n <= peers; ++n) names.push_back("peer" + std::to_string(n));
    ExpectSameGame(names);
    const jcheck::Value levels = Dump("levels");
    EXPECT_EQ(levels.at("Net").at("LevelHashes").arr.size(), 3u) << "three levels ended";
    // Level ends count once every machine's input confirms them; a click on the third
    // result, run a few frames sooner, may have begun the fourth level already.
    EXPECT_GE(levels.at("LevelNumber").num, 3) << "the first two won";
    EXPECT_LE(levels.at("LevelNumber").num, 4);
    int standing = 0;
    for (const jcheck::Value& slot : levels.at("PlayerSlot").arr)
      standing += slot.at("Health").num > 0 ? 1 : 0;
    EXPECT_GT(standing, 0) << "the third won too";
    std::cerr << "after three levels: frame " << levels.at("Net").at("Frame").num << "\n";
  }
}

// A battle of two strong computer players, one each machine's, to two won rounds: the same
// hash at every round's end.
TEST_F(NetPlayTest, ComputerPlayersPlayABattleInStep) {
  const uint16_t port = FreshPort();
  std::ostringstream host;
  host << kHostToSetup << "net wait-peers 1\nnet wait-players 2\nframes 2\n";
  for (int i = 0; i < 3; ++i) host << "mouse 325 40\nbutton left down\nbutton left up\nframes 2\n";
  host << "mouse 390 300\nbutton right down\nbutton right up\nframes 2\n";  // two rounds to win
  for (int p = 0; p < 2; ++p) {
    host << "mouse " << 90 + 150 * p << " 134\n";
    for (int click = 0; click < 3; ++click) host << "button left down\nbutton left up\nframes 2\n";
  }
  host << "dump " << (dir.path() / "setup.json").string() << "\n"
       << "net wander 1\nmouse 325 468\nbutton left down\nframes 1\nbutton left up\n"
       << "net play-out 20000\ndump " << (dir.path() / "host.json").string() << "\n";
  machines.push_back(std::make_unique<Machine>(
      dir.path(), "host",
      std::vector<std::string>{"--seed", "11", "--host", std::to_string(port), "--input-delay",
                               "30"},
      host.str()));
  relays.push_back(std::make_unique<UdpRelay>(port, 101));
  machines.push_back(std::make_unique<Machine>(
      dir.path(), "peer1",
      std::vector<std::string>{"--seed", "21", "--join",
                               "127.0.0.1:" + std::to_string(relays.back()->Port()),
                               "--input-delay", "30"},
      PeerScript(1, 2, 0, 20000)));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  for (size_t i = 0; i < machines.size(); ++i) {
    ASSERT_EQ(machines[i]->Wait(deadline), 0) << "machine " << i << ":\n" << machines[i]->Output();
  }
  const jcheck::Value setup = Dump("setup");
  ASSERT_EQ(setup.at("GameMode").num, 3);
  ASSERT_EQ(setup.at("Battle").at("RoundsToWin").num, 2);
  ASSERT_EQ(setup.at("Computer").arr.at(1).num, 3);
  ExpectSameGame({"host", "peer1"});
  EXPECT_GE(LevelHashes(Dump("host")).size(), 2u) << "two rounds or more ended";
}

TEST_F(NetPlayTest, TheOthersPlayOnWhenAMachineStops) {
  Play(2, {"--input-delay", "12"}, 700, 2);
  ExpectSameGame({"host", "peer1"});
  const jcheck::Value host = Dump("host");
  EXPECT_GT(host.at("Net").at("Frame").num, 300) << "play went on after peer 2 stopped";
  for (const char* name : {"host", "peer1"}) {
    SCOPED_TRACE(name);
    const jcheck::Value d = Dump(name);
    const jcheck::Value& slot = d.at("PlayerSlot").arr.at(2);
    EXPECT_EQ(slot.at("Present").num, 0) << "its player is absent";
    EXPECT_GE(slot.at("Sprite").at("Y").num, 480) << "and its figure out of the arena";
    EXPECT_EQ(d.at("Net").at("GoneSlots").num, 0b100);
    ASSERT_EQ(d.at("Net").at("Departures").arr.size(), 1u);
    EXPECT_EQ(d.at("Net").at("Departures").arr.at(0).str.rfind("Игрок 3 вышел из игры", 0), 0u);
  }
}

// Every choice the host makes shows on the joined machine's setup: the mode, the computer
// players, the battle's rounds to win; the joined machine's own clicks change none of them.
TEST_F(NetPlayTest, AJoinedMachineShowsTheHostsChoices) {
  const uint16_t port = FreshPort();
  const std::string d = dir.path().string() + "/";
  std::ostringstream host;
  host << kHostToSetup << "net wait-peers 1\nnet wait-players 2\nframes 2\n";
  for (int i = 0; i < 3; ++i) host << "mouse 325 40\nbutton left down\nbutton left up\nframes 2\n";
  host << "mouse 390 300\nbutton right down\nbutton right up\nframes 2\nmouse 90 134\n";
  for (int click = 0; click < 3; ++click) host << "button left down\nbutton left up\nframes 2\n";
  // Slot 3 last: the peer waits for it, and has every choice before by then.
  host << "mouse 390 110\nbutton left down\nbutton left up\nframes 2\nnet wait-players 4\n"
       << "dump " << d << "host.json\n";
  Machine h(dir.path(), "host", {"--host", std::to_string(port)}, host.str());
  // The peer clicks its own setup's mode and computer buttons: nothing changes.
  const std::string peer =
      "activate\nframes 20\nmouse 320 300\nbutton left down\nbutton left up\nframes 160\n"
      "net claim 2\nnet wait-players 3\nmouse 325 40\n"
      "button left down\nbutton left up\nframes 2\nmouse 90 134\nbutton left down\n"
      "button left up\nframes 5\nscreenshot " +
      d + "lobby.bmp\ndump " + d + "peer.json\nnet claim 2 4\nframes 5\n";
  Machine p(dir.path(), "peer", {"--join", "127.0.0.1:" + std::to_string(port)}, peer, true);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  ASSERT_EQ(p.Wait(deadline), 0) << p.Output();
  ASSERT_EQ(h.Wait(deadline), 0) << h.Output();
  const jcheck::Value hd = Dump("host"), pd = Dump("peer");
  EXPECT_EQ(hd.at("GameMode").num, 3);
  EXPECT_EQ(hd.at("Battle").at("RoundsToWin").num, 2);
  EXPECT_EQ(hd.at("Computer").arr.at(0).num, 3);
  EXPECT_EQ(pd.at("GameMode").num, 3);
  for (size_t p = 0; p < 4; ++p)
    EXPECT_EQ(pd.at("Computer").arr.at(p).num, hd.at("Computer").arr.at(p).num) << "slot " << p + 1;
  EXPECT_EQ(pd.at("Battle").at("RoundsToWin").num, 2);
  EXPECT_EQ(pd.at("Battle").at("Arena").num, hd.at("Battle").at("Arena").num);
  if (const char* keep = std::getenv("VERTUSHAN_KEEP_PICTURES"))
    fs::copy_file(dir.path() / "lobby.bmp", fs::path(keep) / "lobby.bmp",
                  fs::copy_options::overwrite_existing);
}

// --join lands on the setup screen, which says whom it connects to and, when nobody answers
// there, that the connection failed, with the address.
TEST_F(NetPlayTest, JoiningWhereNobodyAnswersSaysSoOnTheSetupScreen) {
  const uint16_t port = FreshPort();  // nobody listens here
  const std::string d = dir.path().string() + "/";
  const std::string script =
      "activate\nframes 20\nmouse 320 300\nbutton left down\nbutton left up\nframes 160\n"
      "screenshot " +
      d + "connecting.bmp\ndump " + d + "connecting.json\nnet wait-start\nframes 2\nscreenshot " +
      d + "failed.bmp\ndump " + d + "failed.json\n";
  const std::string where = "127.0.0.1:" + std::to_string(port);
  Machine p(dir.path(), "peer", {"--join", where}, script, true);
  ASSERT_EQ(p.Wait(std::chrono::steady_clock::now() + std::chrono::seconds(30)), 0) << p.Output();
  const jcheck::Value connecting = Dump("connecting"), failed = Dump("failed");
  EXPECT_EQ(connecting.at("ScreenState").num, 5) << "the setup screen";
  EXPECT_EQ(connecting.at("NetworkSetupLine").str, "Соединение с " + where + "…");
  EXPECT_EQ(failed.at("ScreenState").num, 5);
  EXPECT_EQ(failed.at("Net").at("Phase").str, "ended");
  EXPECT_NE(failed.at("NetworkSetupLine").str.find(where), std::string::npos)
      << failed.at("NetworkSetupLine").str;
  if (const char* keep = std::getenv("VERTUSHAN_KEEP_PICTURES")) {
    for (const char* f : {"connecting.bmp", "failed.bmp"})
      fs::copy_file(dir.path() / f, fs::path(keep) / f, fs::copy_options::overwrite_existing);
  }
}

// A machine with other data files is refused with a message saying so; the host is unmoved.
TEST_F(NetPlayTest, OtherDataFilesAreRefused) {
  const fs::path data = dir.path() / "data";
  fs::copy(VERTUSHAN_DATA_DIR, data, fs::copy_options::recursive);
  std::ofstream(data / "SC1.txt", std::ios::app) << "\n";  // one story line more
  const uint16_t port = FreshPort();
  Machine host(dir.path(), "host", {"--host", std::to_string(port)},
               "activate\nnet wait-peers 1\n");
  std::vector<std::string> args = {"--join", "127.0.0.1:" + std::to_string(port)};
  const std::string script =
      "activate\nframes 5\nnet wait-start\ndump " + (dir.path() / "peer.json").string() + "\n";
  std::ofstream(dir.path() / "peer.txt") << script;
  Machine peer(dir.path(), "peer",
               {"--data", data.string(), "--join", "127.0.0.1:" + std::to_string(port)}, script);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  ASSERT_EQ(peer.Wait(deadline), 0) << peer.Output();
  const jcheck::Value d = Dump("peer");
  EXPECT_EQ(d.at("Net").at("Phase").str, "ended");
  EXPECT_NE(d.at("Net").at("Message").str.find("другие файлы игры"), std::string::npos)
      << d.at("Net").at("Message").str;
}

// A peer that sends what it may not is cut off, whatever it sent; the host plays on.
TEST_F(NetPlayTest, APeerBreakingTheRulesIsCutOff) {
  const uint16_t port = FreshPort();
  Machine host(dir.path(), "host", {"--host", std::to_string(port)},
               std::string(kHostToSetup) + "net wait-players 4\n");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  uint64_t dataHash = 0;
  {
    const fs::path here = fs::current_path();
    fs::current_path(VERTUSHAN_DATA_DIR);
    dataHash = replay::DataFilesHash();
    fs::current_path(here);
  }
  net::Message lobby;
  lobby.kind = net::Kind::Lobby;
  net::Message inputs;
  inputs.kind = net::Kind::Inputs;
  inputs.inputs = {0, 1, 3, {{0, 1}}};
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"bytes that are no message", {0xEE, 0x01}},
      {"a message only a host sends", net::Encode(lobby)},
      {"inputs before any game, in the host's name", net::Encode(inputs)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A hand-made peer: it says hello as the game does, then breaks a rule.
    auto connected = net::EnetLink::Connect("127.0.0.1", port);
    ASSERT_TRUE(connected) << connected.Failure().reason;
    std::unique_ptr<net::Link> link = std::move(*connected);
    net::Link::Event e;
    auto next = [&](net::Link::Event::Type type) {
      while (std::chrono::steady_clock::now() < deadline) {
        if (link->Poll(e, 10) && e.type == type) return true;
      }
      return false;
    };
    ASSERT_TRUE(next(net::Link::Event::Type::Connected));
    const int hostConn = e.peer;
    net::Message hello;
    hello.kind = net::Kind::Hello;
    hello.hello.gameVersion = replay::GameVersion();
    hello.hello.dataHash = dataHash;
    link->Send(hostConn, net::Encode(hello));
    ASSERT_TRUE(next(net::Link::Event::Type::Received));
    const std::optional<net::Message> answer = net::Decode(e.data.data(), e.data.size());
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->kind, net::Kind::Welcome);
    link->Send(hostConn, c.bytes);
    EXPECT_TRUE(next(net::Link::Event::Type::Disconnected));
  }
  EXPECT_EQ(host.Wait(std::chrono::steady_clock::now()), -1) << "still waiting for players";
}

// The window's way in: «Сеть» on the setup screen, «Открыть игру» on one machine, the host's
// address typed and «Войти в игру» on another; both are then in the shared setup.
TEST_F(NetPlayTest, TheNetworkScreenHostsJoinsAndWatches) {
  const uint16_t port = FreshPort();
  // The question goes to a port of this test's own, not the game's fixed one, which a game of
  // another test running at the same time may hold.
  const std::string discovery = std::to_string(FreshPort());
  const std::string d = dir.path().string() + "/";
  const std::string openNetwork = "mouse 550 470\nbutton left down\nbutton left up\nframes 5\n";
  Machine host(dir.path(), "host", {"--port", std::to_string(port)},
               std::string(kMenuToSetup) + openNetwork + "screenshot " + d +
                   "network.bmp\nmouse 320 130\nbutton left down\nbutton left up\nframes 5\n"
                   "net wait-players 2\nnet wait-watchers 1\nframes 5\nscreenshot " +
                   d + "hosting.bmp\ndump " + d + "host.json\n",
               true);
  // The setup screen, then the address typed key by key: digits, dots and ';' for the colon.
  std::string typing;
  for (char c : "127.0.0.1;" + std::to_string(port)) {
    typing += "key " + std::to_string(c == '.' ? 46 : c == ';' ? 59 : int(c)) + " tap\nframes 5\n";
  }
  std::string peerScript = kMenuToSetup;
  peerScript.replace(peerScript.rfind("mouse 90 110"), std::string::npos, "");  // no slot yet
  peerScript += openNetwork + typing + "screenshot " + d + "typed.bmp\nkey enter tap\nframes 2\n" +
                "net claim 2\nframes 5\ndump " + d + "peer1.json\n";
  Machine peer(dir.path(), "peer1", {}, peerScript, true);
  // A third machine types the same address and clicks «Смотреть»; `net claim` of no slot
  // waits for the host's welcome.
  std::string watchScript = kMenuToSetup;
  watchScript.replace(watchScript.rfind("mouse 90 110"), std::string::npos, "");
  watchScript += openNetwork + typing + "mouse 200 260\nbutton left down\nbutton left up\n" +
                 "frames 2\nnet claim\nframes 5\ndump " + d + "watcher.json\n";
  Machine watcher(dir.path(), "watcher", {}, watchScript);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  ASSERT_EQ(host.Wait(deadline), 0) << host.Output();
  ASSERT_EQ(peer.Wait(deadline), 0) << peer.Output();
  ASSERT_EQ(watcher.Wait(deadline), 0) << watcher.Output();
  const jcheck::Value w = Dump("watcher");
  EXPECT_EQ(w.at("Net").at("Role").str, "watcher");
  EXPECT_EQ(w.at("Net").at("Phase").str, "lobby");
  EXPECT_EQ(w.at("Net").at("OwnSlots").num, 0);
  const jcheck::Value h = Dump("host"), p = Dump("peer1");
  EXPECT_EQ(h.at("Net").at("Role").str, "host");
  EXPECT_EQ(h.at("Net").at("Peers").num, 1);
  EXPECT_EQ(h.at("Net").at("Watchers").num, 1);
  EXPECT_EQ(h.at("ScreenState").num, 5) << "back on the setup screen";
  EXPECT_EQ(h.at("PlayerSlot").arr.at(1).at("Present").num, 1) << "the peer's player";
  EXPECT_EQ(p.at("Net").at("Role").str, "peer");
  EXPECT_EQ(p.at("Net").at("Phase").str, "lobby");
  EXPECT_EQ(p.at("ScreenState").num, 5);
  if (const char* keep = std::getenv("VERTUSHAN_KEEP_PICTURES")) {
    for (const char* f : {"network.bmp", "hosting.bmp", "typed.bmp"})
      fs::copy_file(dir.path() / f, fs::path(keep) / f, fs::copy_options::overwrite_existing);
  }
}

// «Найти игры»: a hosted game answers the question (asked on loopback here, never on the
// network), and a click on the answer joins it.
TEST_F(NetPlayTest, AGameFoundOnTheNetworkIsJoinedByAClick) {
  const uint16_t port = FreshPort();
  // The question goes to a port of this test's own, not the game's fixed one, which a game of
  // another test running at the same time may hold.
  const std::string discovery = std::to_string(FreshPort());
  const std::string d = dir.path().string() + "/";
  const std::string openNetwork = "mouse 550 470\nbutton left down\nbutton left up\nframes 5\n";
  Machine host(dir.path(), "host", {"--port", std::to_string(port), "--discovery-port", discovery},
               std::string(kMenuToSetup) + openNetwork +
                   "mouse 320 130\nbutton left down\nbutton left up\nframes 5\n"
                   "net wait-players 2\nframes 2\n");
  std::string peerScript = kMenuToSetup;
  peerScript.replace(peerScript.rfind("mouse 90 110"), std::string::npos, "");
  peerScript += openNetwork +
                "mouse 320 350\nbutton left down\nbutton left up\nframes 2\nnet wait-found 1\n"
                "frames 2\nscreenshot " +
                d + "found.bmp\nmouse 320 375\nbutton left down\nbutton left up\nframes 2\n" +
                "net claim 2\nframes 5\ndump " + d + "peer1.json\n";
  // The host must be listening before the question goes out.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Machine peer(dir.path(), "peer1", {"--discover-at", "127.0.0.1", "--discovery-port", discovery},
               peerScript, true);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  ASSERT_EQ(peer.Wait(deadline), 0) << peer.Output();
  ASSERT_EQ(host.Wait(deadline), 0) << host.Output();
  const jcheck::Value p = Dump("peer1");
  ASSERT_EQ(p.at("Net").at("Phase").str, "lobby");
  if (const char* keep = std::getenv("VERTUSHAN_KEEP_PICTURES"))
    fs::copy_file(dir.path() / "found.bmp", fs::path(keep) / "found.bmp",
                  fs::copy_options::overwrite_existing);
}

// The figures of the README: bytes a second and waits of a game run at the window's pace, at
// 0, 50 and 150 ms a round trip, with nothing lost and with 5 % lost. A measure, not a check:
// run it by name with --gtest_also_run_disabled_tests.
TEST_F(NetPlayTest, DISABLED_Cost) {
  for (const auto& [rtt, loss] : {std::pair{0, 0}, {50, 0}, {150, 0}, {0, 5}, {50, 5}, {150, 5}}) {
    machines.clear();
    relays.clear();
    Play(1, {"--paced"}, 600, 0, rtt / 2, loss);
    for (const char* name : {"host", "peer1"}) {
      const jcheck::Value& n = Dump(name).at("Net");
      const double seconds = n.at("Frame").num * 0.030;
      std::cout << "rtt " << rtt << " ms, loss " << loss << " %, " << name << ": "
                << n.at("Frame").num << " frames, " << n.at("BytesSentInPlay").num / seconds
                << " B/s sent, delay " << n.at("InputDelay").num << ", waited "
                << n.at("FramesWaited").num << " frames, " << n.at("WaitMs").num << " ms in all\n";
    }
    // On the wire: every datagram with its 28 bytes of UDP and IP, the start's included.
    const UdpRelay& r = *relays[0];
    const double seconds = Dump("host").at("Net").at("Frame").num * 0.030;
    std::cout << "rtt " << rtt << " ms, loss " << loss << " %, wire: peer to host "
              << static_cast<double>(r.UpBytes() + 28 * r.UpDatagrams()) / seconds
              << " B/s, host to peer "
              << static_cast<double>(r.DownBytes() + 28 * r.DownDatagrams()) / seconds << " B/s, "
              << static_cast<double>(r.UpDatagrams()) / seconds << " datagrams/s up\n";
  }
}

}  // namespace
}  // namespace vt::testing
