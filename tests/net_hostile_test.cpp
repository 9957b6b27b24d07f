// A hostile peer against a hosted game, on loopback: whatever it sends, the host's memory
// stays bounded and the others play on. Connections that never say hello give their places
// up; a peer that floods, stalls or sends a frame now and then is cut off and its players
// leave, the host's game going on.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hostile_peer/hostile_peer.h"
#include "net/discovery.h"
#include "net/hash_check.h"
#include "net/lockstep.h"
#include "net/protocol.h"
#include "support/net_machine.h"
#include "support/runner_json_check.h"
#include "support/temp_dir.h"

namespace vt::testing {
namespace {

using Clock = std::chrono::steady_clock;

uint16_t FreshPort() {
  static int n = 0;
  return static_cast<uint16_t>(21000 + (getpid() * 53 + 977 * n++) % 29000);
}

jcheck::Value ReadDump(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  jcheck::Value v;
  std::string err;
  EXPECT_TRUE(jcheck::Reader(text.str()).ReadDocument(v, err)) << file << ": " << err;
  return v;
}

// The host opens the game, waits for the hostile peer's player in slot 2, starts the campaign
// and plays on until `frames` have run or the game is over.
std::string HostScript(const std::filesystem::path& dump, int frames) {
  std::ostringstream s;
  s << kHostToSetup << "net wait-players 2\nframes 2\nnet wander 1\nmouse 325 468\n"
    << "button left down\nframes 1\nbutton left up\nnet play-out " << frames << "\ndump "
    << dump.string() << "\n";
  return s.str();
}

enum class Misdeed { Silent, Drips, HashOfFrameZero, HashTwice, AcknowledgesNothing };

// Each misdeed begins once the game has run a while; the peer is cut off for it within the
// limit, its player leaves, and the host plays on to the end with no message.
TEST(NetHostile, APeerThatFloodsOrStallsIsCutOffAndTheGameGoesOn) {
  const struct {
    const char* what;
    Misdeed misdeed;
  } cases[] = {
      {"keeps its connection but sends no input", Misdeed::Silent},
      {"sends one frame of input a second", Misdeed::Drips},
      {"sends the hash of frame 0, again and again", Misdeed::HashOfFrameZero},
      {"sends one frame's hash twice", Misdeed::HashTwice},
      {"never acknowledges the host's input", Misdeed::AcknowledgesNothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const uint16_t port = FreshPort();
    Machine host(dir.path(), "host", {"--seed", "11", "--host", std::to_string(port)},
                 HostScript(dir.path() / "host.json", 1500));
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    HostilePeer peer(port, DataHashOf(VERTUSHAN_DATA_DIR));
    ASSERT_TRUE(peer.Ok());
    ASSERT_TRUE(peer.Join(0b10, deadline)) << host.Output();
    ASSERT_TRUE(peer.PlayUntil([&] { return peer.Started() && peer.HostNext() > 100; }, deadline))
        << host.Output();
    const auto misdeedFrom = Clock::now();
    // Within the limit of 5 s held up, and a little for the host to notice.
    const auto cutBy = misdeedFrom + std::chrono::seconds(12);
    net::Message hash;
    hash.kind = net::Kind::Hash;
    hash.hash.machine = static_cast<uint8_t>(peer.Machine());
    hash.hash.frame = (peer.HostNext() / net::kHashEvery + 2) * net::kHashEvery;
    auto lastDrip = Clock::now();
    switch (c.misdeed) {
      case Misdeed::Silent:
        peer.ServeUntil([&] { return peer.Cut(); }, cutBy);
        break;
      case Misdeed::Drips:
        peer.ServeUntil(
            [&] {
              if (Clock::now() - lastDrip > std::chrono::seconds(1)) {
                lastDrip = Clock::now();
                peer.SendInputs(peer.Sent() + 1);
              }
              return peer.Cut();
            },
            cutBy);
        break;
      case Misdeed::HashOfFrameZero:
      case Misdeed::HashTwice:
        if (c.misdeed == Misdeed::HashOfFrameZero) hash.hash.frame = 0;
        peer.PlayUntil(
            [&] {
              for (int n = 0; n < 20; ++n) peer.Send(hash);
              return peer.Cut();
            },
            cutBy);
        break;
      case Misdeed::AcknowledgesNothing:
        peer.ServeUntil(
            [&] {
              if (peer.Started()) peer.SendInputs(peer.HostNext() + 10, false);
              return peer.Cut();
            },
            cutBy);
        break;
    }
    EXPECT_TRUE(peer.Cut())
        << "not cut off in "
        << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - misdeedFrom).count()
        << " ms";
    ASSERT_EQ(host.Wait(deadline), 0) << host.Output();
    const jcheck::Value d = ReadDump(dir.path() / "host.json");
    const jcheck::Value& net = d.at("Net");
    EXPECT_EQ(net.at("Message").str, "") << "the game went on";
    EXPECT_EQ(net.at("GoneSlots").num, 0b10) << "the peer's player left";
    EXPECT_EQ(d.at("PlayerSlot").arr.at(1).at("Present").num, 0);
    EXPECT_LE(net.at("HashesHeld").num, 40) << "nothing piled up";
    EXPECT_LE(net.at("InputsKept").num, 2 * net::kMaxAhead);
  }
}

// Connections that never say hello, more than the host has places for and coming back as
// soon as they are dropped, do not keep a player out: each is dropped within seconds, and a
// real player's connection always finds a place.
TEST(NetHostile, ConnectionsThatNeverSayHelloDoNotLockTheLobby) {
  TempDir dir;
  const uint16_t port = FreshPort();
  Machine host(dir.path(), "host", {"--host", std::to_string(port)},
               // ... and waits on while the squatters come and go.
               "activate\nnet wait-peers 1\nframes 5\ndump " + (dir.path() / "host.json").string() +
                   "\nnet wait-players 4\n");
  constexpr int kSquatters = 20;
  std::vector<std::unique_ptr<net::Link>> squatters(kSquatters);
  auto connect = [&](std::unique_ptr<net::Link>& s) {
    auto link = net::EnetLink::Connect("127.0.0.1", port);
    ASSERT_TRUE(link) << link.Failure().reason;
    s = std::move(*link);
  };
  for (auto& s : squatters) connect(s);
  int dropped = 0;
  auto squat = [&] {
    for (auto& s : squatters) {
      net::Link::Event e;
      while (s && s->Poll(e, 0)) {
        if (e.type != net::Link::Event::Type::Disconnected) continue;
        ++dropped;
        connect(s);
        break;
      }
    }
  };
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  // The squatters first, holding every place they can get.
  for (const auto until = Clock::now() + std::chrono::milliseconds(500); Clock::now() < until;)
    squat();
  Machine peer(dir.path(), "peer", {"--join", "127.0.0.1:" + std::to_string(port)},
               "activate\nframes 5\nnet claim 2\nframes 5\ndump " +
                   (dir.path() / "peer.json").string() + "\n");
  while (Clock::now() < deadline && !peer.Exited()) {
    squat();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(peer.Wait(deadline), 0) << peer.Output();
  EXPECT_EQ(ReadDump(dir.path() / "peer.json").at("Net").at("Phase").str, "lobby");
  // The host's dump, once written whole.
  for (const auto until = Clock::now() + std::chrono::milliseconds(300);
       Clock::now() < until || !std::filesystem::exists(dir.path() / "host.json");) {
    if (Clock::now() > deadline) break;
    squat();
  }
  EXPECT_EQ(ReadDump(dir.path() / "host.json").at("Net").at("Peers").num, 1);
  // Each squatter is dropped within the limit of 3 s, and a little for the host to notice.
  for (const auto until = Clock::now() + std::chrono::seconds(5);
       Clock::now() < until && dropped < kSquatters;)
    squat();
  EXPECT_GE(dropped, kSquatters) << "every squatter was dropped at least once";
}

// A UDP socket on a loopback address of its own (127.0.0.N), for answers from many machines.
class Loopback {
 public:
  explicit Loopback(int n, uint16_t port = 0) : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(0x7F000000u + static_cast<uint32_t>(n));
    bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a);
  }
  ~Loopback() { close(fd_); }
  // Waits up to waitMs for a datagram; its sender, or nothing.
  std::optional<sockaddr_in> Receive(int waitMs) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return std::nullopt;
    uint8_t data[64];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    if (recvfrom(fd_, data, sizeof data, 0, reinterpret_cast<sockaddr*>(&from), &len) <= 0)
      return std::nullopt;
    return from;
  }
  // A game's answer naming `gamePort`.
  void Answer(const sockaddr_in& to, uint16_t gamePort) {
    const uint8_t answer[] = {'V',
                              'T',
                              'N',
                              'T',
                              '!',
                              static_cast<uint8_t>(gamePort),
                              static_cast<uint8_t>(gamePort >> 8)};
    sendto(fd_, answer, sizeof answer, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }

 private:
  int fd_;
};

// Answers to «Найти игры» come first from a machine naming a dozen ports, then from ten
// others, then from the real game: every machine is listed once, the real game among them.
TEST(NetHostile, ForgedDiscoveryAnswersHideNoGame) {
  const uint16_t port = FreshPort();
  net::SetDiscoveryPort(port);
  Loopback network(1, port);  // whoever listens for the question
  net::Discovery seeker;
  ASSERT_TRUE(seeker.Ask("127.0.0.1"));
  const std::optional<sockaddr_in> asker = network.Receive(2000);
  ASSERT_TRUE(asker);
  Loopback forger(12);
  for (uint16_t p = 1; p <= 12; ++p) forger.Answer(*asker, p);
  for (int n = 2; n <= 11; ++n) Loopback(n).Answer(*asker, static_cast<uint16_t>(5000 + n));
  network.Answer(*asker, 27960);
  for (const auto until = Clock::now() + std::chrono::milliseconds(500); Clock::now() < until;) {
    seeker.Serve();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  net::SetDiscoveryPort(net::kDiscoveryPort);
  const std::vector<std::string>& found = seeker.Found();
  EXPECT_EQ(found.size(), 12u) << "one line a machine";
  EXPECT_EQ(std::count(found.begin(), found.end(), "127.0.0.12:1"), 1) << "its first answer";
  EXPECT_EQ(std::count(found.begin(), found.end(), "127.0.0.1:27960"), 1) << "the real game";
}

// On the network screen the games found are listed a page at a time, each with the port it
// names; «Ещё» turns the page.
TEST(NetHostile, EveryGameFoundIsShownPageByPage) {
  TempDir dir;
  const uint16_t port = FreshPort();
  const std::string d = dir.path().string() + "/";
  const std::string script =
      std::string(kMenuToSetup) +
      "mouse 550 470\nbutton left down\nbutton left up\nframes 5\n"
      "mouse 320 350\nbutton left down\nbutton left up\nframes 2\nnet wait-found 7\n"
      "frames 2\nscreenshot " +
      d + "found1.bmp\nmouse 470 395\nbutton left down\nbutton left up\nframes 2\n" +
      "screenshot " + d + "found2.bmp\ndump " + d + "seeker.json\n";
  Loopback network(1, port);
  Machine seeker(dir.path(), "seeker",
                 {"--discover-at", "127.0.0.1", "--discovery-port", std::to_string(port)}, script,
                 true);
  const std::optional<sockaddr_in> asker = network.Receive(30000);
  ASSERT_TRUE(asker) << seeker.Output();
  for (int n = 2; n <= 8; ++n) Loopback(n).Answer(*asker, static_cast<uint16_t>(4000 + n));
  ASSERT_EQ(seeker.Wait(Clock::now() + std::chrono::seconds(30)), 0) << seeker.Output();
  const jcheck::Value v = ReadDump(dir.path() / "seeker.json");
  ASSERT_EQ(v.at("NetworkFound").arr.size(), 7u);
  EXPECT_EQ(v.at("NetworkFound").arr.at(6).str, "127.0.0.8:4008");
  EXPECT_EQ(v.at("NetworkFoundPage").num, 1) << "the second page";
  if (const char* keep = std::getenv("VERTUSHAN_KEEP_PICTURES")) {
    for (const char* f : {"found1.bmp", "found2.bmp"})
      std::filesystem::copy_file(dir.path() / f, std::filesystem::path(keep) / f,
                                 std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace vt::testing
