// vertushan-headless --data DIR [--seed N] [--no-draw] [--record FILE] SCRIPT
// vertushan-headless --data DIR --replay FILE [--verify] [--no-draw] [SCRIPT]
// Either may add --sync-test N: after every frame the game goes back N frames and makes them
// again, and the run stops (status 3) at the first state that differs.
// Runs the game without a window or sound device, as the script says (see runner.h), or
// plays a replay back as fast as it can.
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "app/language.h"
#include "engine/files.h"
#include "engine/keyboard.h"
#include "headless/runner.h"
#include "net/discovery.h"
#include "net/protocol.h"
#include "replay/format.h"

namespace {

// The most frames the sync test goes back: more than any network game guesses ahead.
constexpr int64_t kMaxSyncBack = 64;
// Scripts of the waiting games asked for delays up to 30 frames; a delay past the longest the
// guesses allow is taken as that longest.
constexpr int64_t kOldestDelayLimit = 30;

int Usage() {
  std::cerr
      << "usage: vertushan-headless --data DIR [--seed N] [--no-draw] [--comforts] [--lang ru|en]\n"
         "                          [--record FILE] "
         "SCRIPT\n"
         "       vertushan-headless --data DIR --replay FILE [--verify] [--no-draw] [SCRIPT]\n"
         "       (either with --sync-test N: every frame made again N frames later)\n"
         "       vertushan-headless --data DIR (--host [PORT] | --join ADDRESS[:PORT] | "
         "--watch ADDRESS[:PORT] |\n"
         "                          --host-room | --join-room CODE) [--server HOST[:PORT]] "
         "[--room-relayed]\n"
         "                          [--input-delay N] [--paced] [--port N] [--discover-at ADDRESS] "
         "[--discovery-port N] "
         "[--seed N] [--no-draw] "
         "[--record "
         "FILE] "
         "SCRIPT\n";
  return 2;
}

// A port of the command line, 1 to 65535; says why not on stderr.
std::optional<uint16_t> ParsePort(const std::string& v) {
  unsigned n = 0;
  auto res = std::from_chars(v.data(), v.data() + v.size(), n);
  if (res.ec != std::errc() || res.ptr != v.data() + v.size() || n < 1 || n > 65535) {
    std::cerr << "bad port '" << v << "' (1 .. 65535)\n";
    return std::nullopt;
  }
  return static_cast<uint16_t>(n);
}

bool ReadText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

// Names on the command line are relative to where we were started, not to the data dir.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.string();
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir, scriptPath, recordPath, replayPath;
  std::optional<uint64_t> seed;
  bool draw = true;
  bool verify = false;
  bool comforts = false;
  vt::Language language = vt::Language::Russian;
  std::optional<uint16_t> hostPort;
  std::string joinAddress;
  std::string watchAddress;
  bool hostRoom = false;
  std::string joinRoom;
  std::string server;
  bool roomRelayed = false;
  int64_t inputDelay = -1;
  bool paced = false;
  int syncBack = 0;  // --sync-test
  std::optional<uint16_t> screenPort;
  std::string discoverAt;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--data" && i + 1 < argc) {
      dataDir = argv[++i];
    } else if (arg == "--no-draw") {
      draw = false;
    } else if (arg == "--seed" && i + 1 < argc) {
      const std::string v = argv[++i];
      uint64_t n = 0;
      auto res = std::from_chars(v.data(), v.data() + v.size(), n);
      if (v.empty() || res.ec != std::errc() || res.ptr != v.data() + v.size()) {
        std::cerr << "bad seed '" << v << "' (0 .. 18446744073709551615)\n";
        return 2;
      }
      seed = n;
    } else if (arg == "--record" && i + 1 < argc) {
      recordPath = Absolute(argv[++i]);
    } else if (arg == "--replay" && i + 1 < argc) {
      replayPath = Absolute(argv[++i]);
    } else if (arg == "--host") {
      hostPort = vt::net::kDefaultPort;
      // The port is optional: a number next is it.
      if (i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9') {
        const auto port = ParsePort(argv[++i]);
        if (!port) return 2;
        hostPort = *port;
      }
    } else if (arg == "--port" && i + 1 < argc) {
      const auto port = ParsePort(argv[++i]);
      if (!port) return 2;
      screenPort = *port;
    } else if (arg == "--discover-at" && i + 1 < argc) {
      discoverAt = argv[++i];
    } else if (arg == "--discovery-port" && i + 1 < argc) {
      const auto port = ParsePort(argv[++i]);
      if (!port) return 2;
      vt::net::SetDiscoveryPort(*port);
    } else if (arg == "--paced") {
      paced = true;
    } else if (arg == "--join" && i + 1 < argc) {
      joinAddress = argv[++i];
    } else if (arg == "--watch" && i + 1 < argc) {
      watchAddress = argv[++i];
    } else if (arg == "--host-room") {
      hostRoom = true;
    } else if (arg == "--join-room" && i + 1 < argc) {
      joinRoom = argv[++i];
    } else if (arg == "--server" && i + 1 < argc) {
      server = argv[++i];
    } else if (arg == "--room-relayed") {
      roomRelayed = true;
    } else if (arg == "--input-delay" && i + 1 < argc) {
      const std::string v = argv[++i];
      auto res = std::from_chars(v.data(), v.data() + v.size(), inputDelay);
      if (res.ec != std::errc() || res.ptr != v.data() + v.size() || inputDelay < 0 ||
          inputDelay > kOldestDelayLimit) {
        std::cerr << "bad input delay '" << v << "' (0 .. " << vt::net::kMaxOwnDelay << ")\n";
        return 2;
      }
    } else if (arg == "--sync-test" && i + 1 < argc) {
      const std::string v = argv[++i];
      auto res = std::from_chars(v.data(), v.data() + v.size(), syncBack);
      if (res.ec != std::errc() || res.ptr != v.data() + v.size() || syncBack < 1 ||
          syncBack > kMaxSyncBack) {
        std::cerr << "bad sync test '" << v << "' (1 .. " << kMaxSyncBack << " frames back)\n";
        return 2;
      }
    } else if (arg == "--verify") {
      verify = true;
    } else if (arg == "--comforts") {
      comforts = true;
    } else if (arg == "--lang" && i + 1 < argc) {
      if (!vt::LanguageFromCode(argv[++i], language)) return Usage();
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (scriptPath.empty()) {
      scriptPath = arg;
    } else {
      return Usage();
    }
  }
  const bool replaying = !replayPath.empty();
  if (dataDir.empty() || (scriptPath.empty() && !replaying)) return Usage();
  // A replay brings its own clock and records nothing.
  if (replaying && (seed || !recordPath.empty())) return Usage();
  if (verify && !replaying) return Usage();
  const bool networked =
      hostPort || !joinAddress.empty() || !watchAddress.empty() || hostRoom || !joinRoom.empty();
  const int roles = (hostPort ? 1 : 0) + (joinAddress.empty() ? 0 : 1) +
                    (watchAddress.empty() ? 0 : 1) + (hostRoom ? 1 : 0) +
                    (joinRoom.empty() ? 0 : 1);
  if (networked && (replaying || roles > 1)) return Usage();
  // Going back is this machine's alone: a network game's frames wait for the others'.
  if (networked && syncBack) return Usage();

  std::string script;
  if (!scriptPath.empty() && !ReadText(scriptPath, script)) {
    std::cerr << "cannot read " << scriptPath << "\n";
    return 1;
  }

  // Russian unless asked: the runner's dumps must not follow the machine's locale.
  {
    std::error_code ec;
    vt::FindCatalogues((std::filesystem::absolute(dataDir, ec).parent_path() / "locale").string());
  }
  if (std::string e = vt::StartLanguage(language); !e.empty()) {
    std::cerr << e << "\n";
    return 1;
  }
  vt::headless::Runner runner(seed, dataDir);
  runner.SetDrawing(draw);
  runner.SetComforts(comforts);
  if (screenPort) runner.SetScreenPort(*screenPort);
  if (!discoverAt.empty()) runner.DiscoverAt(discoverAt);
  if (!server.empty()) runner.UseServer(server);
  if (roomRelayed) runner.RoomsRelayed();
  if (syncBack) runner.StartSyncTest(syncBack);
  // The sync test's verdict, once the run is over or stopped at a difference.
  auto syncVerdict = [&](int status) {
    if (!syncBack) return status;
    const std::string failure = runner.SyncFailure();
    if (!failure.empty()) {
      std::cerr << failure << "\n";
      return 3;
    }
    std::cout << "sync test: " << runner.SyncChecks() << " frames made again " << syncBack
              << " back, every one the same\n";
    return status;
  };
  if (replaying) {
    const vt::Outcome<std::vector<uint8_t>> bytes =
        vt::ReadWholeFile(replayPath, vt::replay::kMaxReplayBytes);
    if (!bytes) {
      std::cerr << "cannot read " << replayPath << " (a replay is at most "
                << (vt::replay::kMaxReplayBytes >> 20) << " MiB)\n";
      return 1;
    }
    const vt::Outcome<vt::replay::Replay> replay =
        vt::replay::ReadReplay(*bytes, vt::KeyboardState::kCodeCount);
    if (!replay) {
      std::cerr << replayPath << ": " << replay.Failure().reason << "\n";
      return 1;
    }
    std::string log;
    const std::string error = runner.PlayReplay(*replay, verify, log);
    std::cout << log << std::flush;
    if (!runner.SyncFailure().empty()) return syncVerdict(3);
    if (!error.empty()) {
      std::cerr << replayPath << ": " << error << "\n";
      return runner.OutOfStep() ? 3 : 1;
    }
    if (scriptPath.empty()) return syncVerdict(0);
  } else if (!recordPath.empty()) {
    runner.Record();
  }

  if (networked) {
    if (std::string e = runner.Start(); !e.empty()) {
      std::cerr << e << "\n";
      return 1;
    }
    const vt::Outcome<> net = hostPort                ? runner.HostNet(*hostPort)
                              : !watchAddress.empty() ? runner.WatchNet(watchAddress)
                              : hostRoom              ? runner.HostRoom()
                              : !joinRoom.empty()     ? runner.JoinRoom(joinRoom)
                                                      : runner.JoinNet(joinAddress);
    if (!net) {
      std::cerr << net.Failure().message << "\n";
      return 1;
    }
    if (inputDelay >= 0) runner.Net()->FixInputDelay(static_cast<uint32_t>(inputDelay));
    runner.PaceNet(paced);
  }
  const std::string error = runner.RunScript(script);
  // What this machine sent must still reach the others once its script is done.
  runner.FinishNet(10000);
  if (!recordPath.empty()) {
    const vt::Outcome<> written = vt::WriteFileReplacing(recordPath, runner.RecordedFile());
    if (!written) {
      std::cerr << written.Failure().message << "\n";
      return 1;
    }
  }
  if (!runner.SyncFailure().empty()) return syncVerdict(3);
  if (!error.empty()) {
    std::cerr << scriptPath << ": " << error << "\n";
    return 1;
  }
  return syncVerdict(0);
}
