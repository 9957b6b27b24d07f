// vertushan-room-trial: one side of a short game-like exchange through a room server, for
// the tests (tests/rooms/routers_test.sh, tests/rooms_server_test.cpp). The host opens a
// room and writes its code; the peer joins by it. The host first sends a start of some 40 KB
// (as a game sends its play state, reliably), then both send a frame's input every 30 ms,
// unreliably, each packet repeating the last frames as the game does; at the end each tells
// the hash of what it received, and each checks it against what it sent.
//   vertushan-room-trial --server HOST[:PORT] --host [--code-file FILE]
//   vertushan-room-trial --server HOST[:PORT] --join CODE|@FILE
// Options: --frames N (300), --seconds S (30, the whole run), --relay-only, --expect
// direct|relayed. Prints "way WAY", then "match" and exits 0, or a reason and exits 1.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "engine/le_bytes.h"
#include "net/room_client.h"
#include "rooms/room_code.h"

namespace {

using vt::net::RoomClient;
using Clock = std::chrono::steady_clock;

constexpr uint8_t kStart = 1, kInputs = 2, kDone = 3;
constexpr uint32_t kRepeat = 8;  // frames each inputs packet repeats
constexpr size_t kStartBytes = 40 * 1024;

uint8_t InputOf(int side, uint32_t frame) {
  uint32_t x = frame * 2654435761u + static_cast<uint32_t>(side) * 40503u;
  x ^= x >> 13;
  return static_cast<uint8_t>(x & 0x1F);
}

uint64_t Fnv(uint64_t h, uint8_t b) {
  return (h ^ b) * 1099511628211ull;
}

int Usage() {
  std::fprintf(stderr,
               "usage: vertushan-room-trial --server HOST[:PORT] (--host [--code-file FILE] | "
               "--join CODE|@FILE) [--frames N] [--seconds S] [--relay-only] "
               "[--expect direct|relayed]\n");
  return 2;
}

std::string ReadCode(const std::string& arg, Clock::time_point until) {
  if (arg.empty() || arg[0] != '@') return arg;
  // The host writes its code when it has it: wait for the file.
  while (Clock::now() < until) {
    std::ifstream in(arg.substr(1));
    std::string code;
    if (in >> code && code.size() == vt::rooms::kCodeLength) return code;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  std::string server, join, codeFile, expect;
  bool host = false;
  RoomClient::Settings settings;
  uint32_t frames = 300, seconds = 30;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--server" && more)
      server = argv[++i];
    else if (a == "--host")
      host = true;
    else if (a == "--join" && more)
      join = argv[++i];
    else if (a == "--code-file" && more)
      codeFile = argv[++i];
    else if (a == "--frames" && more)
      frames = static_cast<uint32_t>(std::stoul(argv[++i]));
    else if (a == "--seconds" && more)
      seconds = static_cast<uint32_t>(std::stoul(argv[++i]));
    else if (a == "--relay-only")
      settings.tryDirect = false;
    else if (a == "--expect" && more)
      expect = argv[++i];
    else
      return Usage();
  }
  if (server.empty() || host == !join.empty()) return Usage();
  const Clock::time_point until = Clock::now() + std::chrono::seconds(seconds);

  vt::Outcome<vt::net::ServerAddress> address = vt::net::ParseServerAddress(server);
  if (!address) {
    std::printf("refused: %s\n", address.Failure().message.c_str());
    return 1;
  }
  vt::Outcome<std::unique_ptr<RoomClient>> opened = [&] {
    if (host) return RoomClient::Open(*address, settings);
    const vt::Outcome<std::string> code = vt::rooms::CodeFromText(ReadCode(join, until));
    if (!code) return vt::Outcome<std::unique_ptr<RoomClient>>(code.Failure());
    return RoomClient::Join(*address, *code, vt::rooms::Role::Player, settings);
  }();
  if (!opened) {
    std::printf("refused: %s\n", opened.Failure().message.c_str());
    return 1;
  }
  RoomClient& room = **opened;
  const int side = host ? 0 : 1;
  const int other = host ? 1 : 0;

  std::vector<uint8_t> start(kStartBytes);
  for (size_t i = 0; i < start.size(); ++i) start[i] = static_cast<uint8_t>(i * 7 + i / 251);
  bool connected = false, started = host, gotDone = false;
  uint64_t theirHash = 0;
  std::map<uint32_t, uint8_t> got;  // the other's inputs by frame
  uint32_t sent = 0;
  Clock::time_point nextFrame = Clock::now();
  bool saidDone = false;

  while (Clock::now() < until) {
    RoomClient::Event e;
    while (room.Poll(e, 5)) {
      using T = RoomClient::Event::Type;
      if (e.type == T::Ready && host) {
        std::printf("code %s\n", room.Code().c_str());
        std::fflush(stdout);
        if (!codeFile.empty()) std::ofstream(codeFile) << room.Code() << "\n";
      } else if (e.type == T::Connected && e.peer == other) {
        connected = true;
        const char* way = room.WayTo(other) == RoomClient::Way::Direct ? "direct" : "relayed";
        std::printf("way %s\n", way);
        std::fflush(stdout);
        if (!expect.empty() && expect != way) {
          std::printf("expected %s\n", expect.c_str());
          return 1;
        }
        if (host) {
          std::vector<uint8_t> packet{kStart};
          packet.insert(packet.end(), start.begin(), start.end());
          room.Send(other, packet);
        }
      } else if (e.type == T::Received && e.peer == other && !e.data.empty()) {
        vt::LeReader r(e.data);
        const uint8_t kind = r.U8();
        if (kind == kStart) {
          started = std::equal(e.data.begin() + 1, e.data.end(), start.begin(), start.end());
          if (!started) {
            std::printf("start damaged\n");
            return 1;
          }
        } else if (kind == kInputs) {
          const uint32_t first = r.U32();
          const uint8_t n = r.U8();
          for (uint32_t i = 0; i < n && r.Ok(); ++i) got[first + i] = r.U8();
        } else if (kind == kDone) {
          theirHash = r.U64();
          gotDone = r.Ok();
        }
      } else if (e.type == T::Closed || e.type == T::Disconnected) {
        std::printf("gone: %s\n", e.failure.message.c_str());
        return 1;
      }
    }
    if (!connected || !started) continue;
    // The last frames go again while the other's end has not come, as a game repeats its
    // input while it waits.
    if ((sent < frames || !gotDone) && Clock::now() >= nextFrame) {
      nextFrame += std::chrono::milliseconds(30);
      if (sent < frames) ++sent;
      const uint32_t first = sent > kRepeat ? sent - kRepeat : 0;
      std::vector<uint8_t> packet;
      vt::LeWriter w(packet);
      w.U8(kInputs);
      w.U32(first);
      w.U8(static_cast<uint8_t>(sent - first));
      for (uint32_t f = first; f < sent; ++f) w.U8(InputOf(side, f));
      room.SendUnreliable(other, packet);
      room.Flush();
    }
    if (sent == frames && got.size() >= frames && !saidDone) {
      uint64_t h = 14695981039346656037ull;
      for (uint32_t f = 0; f < frames; ++f) h = Fnv(h, got[f]);
      std::vector<uint8_t> packet;
      vt::LeWriter w(packet);
      w.U8(kDone);
      w.U64(h);
      room.Send(other, packet);
      room.Flush();
      saidDone = true;
    }
    if (saidDone && gotDone) {
      uint64_t mine = 14695981039346656037ull;
      for (uint32_t f = 0; f < frames; ++f) mine = Fnv(mine, InputOf(side, f));
      if (mine != theirHash) {
        std::printf("mismatch\n");
        return 1;
      }
      // A last moment for the other to have this side's word before the socket closes.
      for (int i = 0; i < 20; ++i) room.Poll(e, 10);
      std::printf("match\n");
      return 0;
    }
  }
  std::printf("timed out: connected %d, started %d, sent %u, got %zu, their end %d\n", connected,
              started, sent, got.size(), gotDone);
  return 1;
}
