// A hostile peer against a game hosted on this machine, for a bounded time: it joins as a
// player and then floods, stalls, drips or vanishes, and comes back again and again, now as a
// player, now as a connection that never says hello or one that sends garbage. Each session's
// misdeed and how it ended go to the standard output, one line each.
//   vertushan-hostile-peer PORT DATA_DIR SECONDS SEED
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "hostile_peer/hostile_peer.h"
#include "net/hash_check.h"

namespace {

namespace net = vt::net;
using vt::testing::HostilePeer;
using Clock = std::chrono::steady_clock;

enum class Misdeed { Garbage, OldHashes, FarInputs, Silent, Drips, NoAcks, Vanishes, Leaves };
const char* kNames[] = {"garbage", "old-hashes", "far-inputs", "silent",
                        "drips",   "no-acks",    "vanishes",   "leaves"};

// One session as a player: joins, plays along a while, then does its misdeed until cut off or
// its time is up.
std::string PlayerSession(uint16_t port, uint64_t dataHash, std::mt19937& random,
                          Clock::time_point end) {
  HostilePeer peer(port, dataHash);
  if (!peer.Ok()) return "no socket";
  const auto limit = std::min(end, Clock::now() + std::chrono::seconds(8));
  if (!peer.Join(0b10, limit)) return peer.Cut() ? "refused" : "no welcome";
  const auto honest = Clock::now() + std::chrono::milliseconds(200 + random() % 2000);
  peer.PlayUntil([&] { return Clock::now() > honest; }, limit);
  if (peer.Cut()) return "cut off while honest";
  const auto misdeed = static_cast<Misdeed>(random() % 8);
  std::vector<uint8_t> bytes(1 + random() % 40);
  net::Message hash;
  hash.kind = net::Kind::Hash;
  hash.hash.machine = static_cast<uint8_t>(peer.Machine());
  auto lastDrip = Clock::now();
  const auto act = [&] {
    switch (misdeed) {
      case Misdeed::Garbage:
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        peer.Send(bytes);
        break;
      case Misdeed::OldHashes:
        hash.hash.frame = net::kHashEvery * static_cast<uint32_t>(random() % 3);
        for (int n = 0; n < 50; ++n) peer.Send(hash);
        break;
      case Misdeed::FarInputs:
        for (int n = 0; n < 50; ++n) peer.SendInputs(peer.HostNext() + 2000);
        break;
      case Misdeed::Silent:
        break;
      case Misdeed::Drips:
        if (Clock::now() - lastDrip > std::chrono::milliseconds(700)) {
          lastDrip = Clock::now();
          peer.SendInputs(peer.Sent() + 1);
        }
        break;
      case Misdeed::NoAcks:
        if (peer.Started()) peer.SendInputs(peer.HostNext() + 10, false);
        break;
      case Misdeed::Vanishes:
      case Misdeed::Leaves:
        break;
    }
  };
  if (misdeed == Misdeed::Leaves) peer.Leave();
  if (misdeed == Misdeed::Vanishes || misdeed == Misdeed::Leaves)
    return std::string(kNames[static_cast<int>(misdeed)]) + ": gone";
  const auto from = Clock::now();
  peer.ServeUntil(
      [&] {
        act();
        return peer.Cut();
      },
      limit);
  const long ms = static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count());
  return std::string(kNames[static_cast<int>(misdeed)]) +
         (peer.Cut() ? ": cut off after " + std::to_string(ms) + " ms" : ": not cut off");
}

// Connections that never say hello: dropped within seconds.
std::string Squat(uint16_t port, std::mt19937& random, Clock::time_point end) {
  std::vector<std::unique_ptr<net::Link>> links(1 + random() % 16);
  for (auto& l : links) {
    if (auto link = net::EnetLink::Connect("127.0.0.1", port)) l = std::move(*link);
  }
  int dropped = 0;
  const auto limit = std::min(end, Clock::now() + std::chrono::seconds(5));
  while (Clock::now() < limit && dropped < static_cast<int>(links.size())) {
    for (auto& l : links) {
      net::Link::Event e;
      while (l && l->Poll(e, 0)) {
        if (e.type == net::Link::Event::Type::Disconnected) {
          ++dropped;
          l.reset();
          break;
        }
      }
    }
  }
  return "squat " + std::to_string(links.size()) + ": " + std::to_string(dropped) + " dropped";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s PORT DATA_DIR SECONDS SEED\n", argv[0]);
    return 2;
  }
  const auto port = static_cast<uint16_t>(std::atoi(argv[1]));
  const uint64_t dataHash = vt::testing::DataHashOf(argv[2]);
  const auto end = Clock::now() + std::chrono::seconds(std::atoi(argv[3]));
  std::mt19937 random(static_cast<uint32_t>(std::atoi(argv[4])));
  // The first session joins, so that the host's game begins with it.
  bool first = true;
  while (Clock::now() < end) {
    const std::string what = first || random() % 2 ? PlayerSession(port, dataHash, random, end)
                                                   : Squat(port, random, end);
    first = false;
    std::printf("%s\n", what.c_str());
    std::fflush(stdout);
  }
  return 0;
}
