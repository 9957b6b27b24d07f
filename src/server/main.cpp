// vertushan-server: the room server. Machines open rooms on it and join them by code; it
// introduces them to each other and passes their packets on when their routers keep them
// apart. See docs/server.md.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "server/room_server.h"

namespace {

// Set by the signal handler and handed to Serve by reference; its loop ends once it reads true.
std::atomic<bool> stopping{false};

void Stop(int) {
  stopping.store(true);
}

struct Option {
  const char* name;
  const char* value;  // nullptr: a switch
  const char* help;
};

// Each row with a value needs its own branch in main as well: the table only makes the name known,
// and a row without a branch would be accepted and its value dropped.
constexpr Option kOptions[] = {
    {"--address", "ADDRESS", "listen on this IPv4 address only (default: every one)"},
    {"--port", "PORT", "UDP port (default 27970)"},
    {"--rooms", "N", "rooms open at once at most (default 2048)"},
    {"--rooms-per-address", "N", "rooms one address may host at once (default 4)"},
    {"--room-minutes", "N", "a room closes this long after it opened (default 360)"},
    {"--room-seconds", "N", "the same in seconds (for tests)"},
    {"--connections-per-address", "N", "connections one address may hold (default 32)"},
    {"--address-packets", "N",
     "packets a second all connections of an address may send together (default 1000; "
     "bytes 512 times that)"},
    {"--connections", "N", "connections at once at most (default 4000)"},
    {"--memory-mb", "N", "megabytes of packets waiting to go out, at most (default 64)"},
    {"--gather-us", "N", "microseconds packets gather between passes (default 1000)"},
    {"--stats", "SECONDS", "log the counts this often, 0 never (default 300)"},
    {"--verbose", nullptr, "log every refused request and every cut connection"},
    {"--help", nullptr, "this text"},
    {"--version", nullptr, "the program's version"},
};

void Usage(FILE* to) {
  std::fprintf(to,
               "Usage: vertushan-server [OPTION]...\n"
               "The room server of Vertushan: machines open a room and get a five-letter code,\n"
               "others join it by the code; the server tells them each other's address to meet\n"
               "directly and passes their packets on where their routers do not let them meet.\n"
               "It logs to stderr and stops on SIGTERM or SIGINT.\n\n");
  for (const Option& o : kOptions) {
    const std::string left = std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
    // A left part longer than 26 characters is not cut but pushes its help text right, as
    // "--connections-per-address N" does with 27.
    std::fprintf(to, "  %-26s %s\n", left.c_str(), o.help);
  }
}

// Takes a whole decimal number within low..high and leaves out untouched on failure. An empty text
// is refused, and so is 12x, where strtol stops at the x. A number too large for a long comes back
// as the largest long, which the range test refuses for the limits main passes.
bool Number(const char* text, long low, long high, long& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < low || v > high) return false;
  out = v;
  return true;
}

}  // namespace

// Exit codes: 0 after the help, the version or an ordinary stop, 1 when Serve fails, 2 for a bad
// command line.
int main(int argc, char** argv) {
  vt::server::ServerOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      Usage(stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("vertushan-server %s\n", VERTUSHAN_VERSION);
      return 0;
    }
    if (arg == "--verbose") {
      o.verbose = true;
      continue;
    }
    const Option* known = nullptr;
    for (const Option& k : kOptions)
      if (arg == k.name && k.value) known = &k;
    long v = 0;
    // Whatever follows is taken as the value, even another option: in "--port --rooms", Number
    // refuses the second word. After the last argument there is none, and ok turns false.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = known && value;
    if (ok && arg == "--address") {
      // Not checked here: Serve parses it, and a bad one ends with exit code 1.
      o.address = value;
    } else if (ok && arg == "--port") {
      // The comma expression runs only after Number has accepted the text, so a refused value
      // never reaches the options.
      ok = Number(value, 1, 65535, v) && (o.port = static_cast<uint16_t>(v), true);
    } else if (ok && arg == "--rooms") {
      ok = Number(value, 1, 65536, v) && (o.limits.rooms = static_cast<int>(v), true);
    } else if (ok && arg == "--rooms-per-address") {
      ok = Number(value, 1, 65536, v) && (o.limits.roomsPerAddress = static_cast<int>(v), true);
    } else if (ok && arg == "--room-minutes") {
      // Writes the same field as --room-seconds, so the later of the two on the command line wins.
      // 360 minutes become 21600000 ms.
      ok = Number(value, 1, 7 * 24 * 60, v) &&
           (o.limits.roomLifetimeMs = static_cast<uint64_t>(v) * 60'000, true);
    } else if (ok && arg == "--room-seconds") {
      ok = Number(value, 1, 7 * 24 * 3600, v) &&
           (o.limits.roomLifetimeMs = static_cast<uint64_t>(v) * 1000, true);
    } else if (ok && arg == "--connections-per-address") {
      ok =
          Number(value, 1, 4095, v) && (o.limits.connectionsPerAddress = static_cast<int>(v), true);
    } else if (ok && arg == "--address-packets") {
      ok = Number(value, 1, 10'000'000, v);
      if (ok) {
        // One number sets four limits: 1000 packets a second allow a burst of 2000, 512000 bytes a
        // second and a byte burst of 2048000.
        o.limits.addressPacketsPerSecond = static_cast<double>(v);
        o.limits.addressPacketBurst = 2.0 * static_cast<double>(v);
        o.limits.addressBytesPerSecond = 512.0 * static_cast<double>(v);
        o.limits.addressByteBurst = 2048.0 * static_cast<double>(v);
      }
    } else if (ok && arg == "--connections") {
      // ENet numbers its peers with 12 bits.
      ok = Number(value, 2, 4095, v) && (o.limits.connections = static_cast<int>(v), true);
    } else if (ok && arg == "--memory-mb") {
      ok = Number(value, 1, 65536, v) && (o.queuedBytes = static_cast<size_t>(v) << 20, true);
    } else if (ok && arg == "--gather-us") {
      ok = Number(value, 0, 100'000, v) && (o.gatherUs = static_cast<uint32_t>(v), true);
    } else if (ok && arg == "--stats") {
      ok = Number(value, 0, 86400, v) && (o.statsSeconds = static_cast<int>(v), true);
    }
    if (!ok) {
      std::fprintf(stderr, "vertushan-server: %s: %s\n\n", arg.c_str(),
                   known ? "a value is missing or out of range" : "unknown option");
      Usage(stderr);
      return 2;
    }
    // Steps over the value just used; --verbose has none and has already left by continue.
    ++i;
  }
  // Installed before Serve starts its loop, so that either signal lets it close its host and
  // return success instead of killing the process.
  std::signal(SIGTERM, Stop);
  std::signal(SIGINT, Stop);
  vt::Outcome<> served = vt::server::Serve(o, stopping);
  if (!served) {
    std::fprintf(stderr, "vertushan-server: %s\n", served.Failure().reason.c_str());
    return 1;
  }
  return 0;
}
