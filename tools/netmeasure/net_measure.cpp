// How rollback plays behind a slow, lossy network: a host and its peers (headless runners,
// paced as the window runs frames) behind the tests' relay, at round trips of 0..250 ms with
// and without loss, their players moving at random. For each case one line of the table in
// docs/measurements.md: the input delay felt, the guesses that proved wrong, the frames run
// again, the frames waited, the hash checks agreed and the share of a core each machine used.
//
//   vertushan-net-measure [FRAMES [DELAY]]   (300 frames, the game's own delay unless given;
//                                            loopback only)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/net_machine.h"
#include "support/net_relay.h"
#include "support/runner_json_check.h"

namespace {

namespace fs = std::filesystem;
using vt::testing::Machine;
using vt::testing::UdpRelay;

// RUSAGE_CHILDREN counts only children that have ended and been waited for, and it adds up over
// the whole run. A case's cost is therefore the difference of two readings, the second taken after
// every machine's Wait.
double CpuSeconds() {
  rusage r{};
  getrusage(RUSAGE_CHILDREN, &r);
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// A parse failure is only told on stderr; the caller gets the value as far as the reader filled
// it.
jcheck::Value Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  jcheck::Value v;
  std::string err;
  if (!jcheck::Reader(text.str()).ReadDocument(v, err)) std::cerr << file << ": " << err << "\n";
  return v;
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Measure first sums felt, wrongPerSecond and waited over the machines, then divides them into
// means. compared stays a sum and againMost a maximum; the two flags start true, and one bad
// machine clears them for good.
struct Row {
  double felt = 0, wrongPerSecond = 0, againMean = 0, waited = 0, cpu = 0;
  int againMost = 0, compared = 0;
  bool agreed = true, complete = true;
};

Row Measure(const fs::path& dir, int machines, int rttMs, int loss, int frames, uint16_t port,
            const std::vector<std::string>& extra) {
  const std::string play = "net play-out " + std::to_string(frames) + "\n";
  std::vector<std::unique_ptr<UdpRelay>> relays;
  std::vector<std::unique_ptr<Machine>> ms;
  std::ostringstream host;
  host << vt::testing::kHostToSetup << "net wait-peers " << machines - 1 << "\nnet wait-players "
       << machines << "\nframes 2\nnet wander 1\nmouse 325 468\nbutton left down\nframes 1\n"
       << "button left up\n"
       << play << "dump " << (dir / "m0.json").string() << "\n";
  const double cpuBefore = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  ms.push_back(std::make_unique<Machine>(
      dir, "m0",
      With(std::vector<std::string>{"--seed", "11", "--paced", "--host", std::to_string(port)},
           extra),
      host.str()));
  for (int n = 1; n < machines; ++n) {
    // Each peer has its own relay in front of the host's port, with half the round trip for each
    // direction: 150 ms becomes 75 and 75. The relay must exist before the peer, which joins by
    // the relay's port.
    relays.push_back(std::make_unique<UdpRelay>(port, 100u + static_cast<uint32_t>(n), rttMs / 2,
                                                rttMs / 2, loss));
    std::ostringstream peer;
    peer << "activate\nframes 20\nnet claim " << n + 1 << "\nnet wait-start\nnet wander " << n + 1
         << "\n"
         << play << "dump " << (dir / ("m" + std::to_string(n) + ".json")).string() << "\n";
    ms.push_back(std::make_unique<Machine>(
        dir, "m" + std::to_string(n),
        With(std::vector<std::string>{"--seed", std::to_string(20 + n), "--paced", "--join",
                                      "127.0.0.1:" + std::to_string(relays.back()->Port())},
             extra),
        peer.str()));
  }
  const auto deadline = start + std::chrono::seconds(120);
  Row row;
  // Wait stands left of the &&, so every machine is waited for even after one has failed. The
  // other way round, the first failure would skip the rest, and their CPU time and dumps would be
  // read too early.
  for (auto& m : ms) row.complete = m->Wait(deadline) == 0 && row.complete;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // CPU seconds per wall second and machine: 2 machines that used 3 s together over 10 s give
  // 0.15, printed as 15 %.
  row.cpu = (CpuSeconds() - cpuBefore) / wall / machines;
  uint64_t rollbacks = 0, again = 0;
  for (int n = 0; n < machines; ++n) {
    const jcheck::Value d = Read(dir / ("m" + std::to_string(n) + ".json")).at("Net");
    // At least 1, because the lines below divide by it.
    const double run = std::max(1.0, d.at("Frame").num);
    // Waiting is turned into frames of 30 ms and spread over the frames run: an input delay of 2
    // with 900 ms waited in 300 frames gives 2 + 900 / 30 / 300 = 2.1.
    row.felt += d.at("InputDelay").num + d.at("WaitMs").num / 30.0 / run;
    // The frames run times 0.030 are the seconds played: 300 frames are 9 s, so 18 wrong guesses
    // make 2 a second.
    row.wrongPerSecond += d.at("WrongGuesses").num / (run * 0.030);
    rollbacks += static_cast<uint64_t>(d.at("Rollbacks").num);
    again += static_cast<uint64_t>(d.at("FramesAgain").num);
    row.againMost = std::max(row.againMost, static_cast<int>(d.at("MostAgain").num));
    row.waited += d.at("FramesWaited").num;
    row.compared += static_cast<int>(d.at("HashesCompared").num);
    row.agreed = row.agreed && d.at("Message").str.empty();
  }
  row.felt /= machines;
  row.wrongPerSecond /= machines;
  row.waited /= machines;
  // Pooled over all machines, not a mean of their means: 25 frames run again in 10 rollbacks give
  // 2.5.
  row.againMean = rollbacks ? static_cast<double>(again) / static_cast<double>(rollbacks) : 0;
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
  std::vector<std::string> extra;
  if (argc > 2) extra = {"--input-delay", argv[2]};
  const fs::path dir =
      fs::temp_directory_path() / ("vertushan-net-measure-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::printf(
      "| machines | round trip | loss | delay felt (frames) | wrong guesses/s | frames again "
      "(mean, max) | frames waited | hash checks agreed | CPU share |\n"
      "|---|---|---|---|---|---|---|---|---|\n");
  // The pid picks a first port in 21000..40999, so two runs at once seldom meet. The 16 cases step
  // by 7 and end at most 105 above it, well inside 16 bits.
  uint16_t port = static_cast<uint16_t>(21000 + getpid() % 20000);
  for (int machines : {2, 4}) {
    for (int rtt : {0, 50, 150, 250}) {
      for (int loss : {0, 5}) {
        const Row r = Measure(dir, machines, rtt, loss, frames, port, extra);
        port = static_cast<uint16_t>(port + 7);
        std::printf("| %d | %d ms | %d %% | %.2f | %.1f | %.1f, %d | %.0f | %d %s | %.0f %% |\n",
                    machines, rtt, loss, r.felt, r.wrongPerSecond, r.againMean, r.againMost,
                    r.waited, r.compared, r.agreed ? "all" : "NOT ALL", r.cpu * 100.0);
        if (!r.complete) std::printf("(a machine did not finish: see %s)\n", dir.c_str());
        std::fflush(stdout);
      }
    }
  }
  return 0;
}
