// Watchers of a network game of headless runners over ENet on 127.0.0.1: one there before the
// start and one coming mid-game end in the players' state, through the same level ends; one
// that vanishes holds nobody up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/net_machine.h"
#include "support/runner_json_check.h"
#include "support/temp_dir.h"

namespace vt::testing {
namespace {

// Every process the test starts shares one temporary directory: scripts write their JSON dumps
// there, and the test reads them back by the same name once the processes are done.
class NetWatchPlayTest : public ::testing::Test {
 protected:
  // The result is always in 20000..49999, which fits a uint16_t. Process id 1000 gives 41577 %
  // 30000 = 11577, so port 31577. The value is fixed within one process, so a second call returns
  // the same port.
  static uint16_t FreshPort() {
    return static_cast<uint16_t>(20000 + (getpid() * 41 + 577) % 30000);
  }
  std::string Out(const std::string& name) const { return (dir.path() / name).string(); }
  jcheck::Value Dump(const std::string& name) const {
    jcheck::Value v;
    std::string err;
    EXPECT_TRUE(jcheck::ParseFile((dir.path() / (name + ".json")).string(), v, err))
        << name << ": " << err;
    return v;
  }
  void Spawn(const std::string& name, const std::vector<std::string>& args,
             const std::string& script) {
    machines.push_back(std::make_unique<Machine>(dir.path(), name, args, script));
  }

  // Declared before the machines: members are destroyed in reverse order, so the machines go
  // before the directory they were given.
  TempDir dir;
  std::vector<std::unique_ptr<Machine>> machines;
};

TEST_F(NetWatchPlayTest, WatchersEarlyAndLateSeeThePlayersGame) {
  const uint16_t port = FreshPort();
  const std::string where = "127.0.0.1:" + std::to_string(port);
  const std::vector<std::string> delay = {"--input-delay", "4"};
  std::ostringstream host;
  // The two watchers waited for are "early" and "gone". "late" must not be counted here, as it is
  // spawned only after the sleep below.
  host << kHostToSetup << "net wait-peers 1\nnet wait-players 2\nnet wait-watchers 2\nframes 2\n"
       << "net wander 1\nmouse 325 468\nbutton left down\nframes 1\nbutton left up\n"
       << "net play-out 600\nkey escape down\nnet play-out 3\nkey escape up\n"
       << "net play-out 5000\ndump " << Out("host.json") << "\n";
  std::vector<std::string> args = {"--seed", "11", "--host", std::to_string(port), "--paced"};
  args.insert(args.end(), delay.begin(), delay.end());
  Spawn("host", args, host.str());
  args = {"--seed", "21", "--join", where, "--paced"};
  args.insert(args.end(), delay.begin(), delay.end());
  Spawn("peer", args,
        "activate\nframes 20\nnet claim 2\nnet wait-start\nnet wander 2\nnet play-out 6000\ndump " +
            Out("peer.json") + "\n");
  const std::string watcher = "activate\nframes 20\nnet wait-start\nnet play-out 8000\ndump ";
  Spawn("early", {"--seed", "31", "--watch", where}, watcher + Out("early.json") + "\n");
  // This one writes no dump, so its exit status is all that is checked of it, and the comparison
  // loop leaves it out.
  Spawn("gone", {"--seed", "32", "--watch", where},
        "activate\nframes 20\nnet wait-start\nnet play-out 50\nnet vanish\n");
  // Mid-game: the players are a few seconds into the level by then.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  Spawn("late", {"--seed", "33", "--watch", where}, watcher + Out("late.json") + "\n");
  // A guard against a hang, never a measure.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // The deadline is one moment shared by all five waits, not 120 seconds each. Dumps are read only
  // after these waits.
  for (auto& m : machines) EXPECT_EQ(m->Wait(deadline), 0) << m->Output();
  const jcheck::Value h = Dump("host");
  ASSERT_EQ(h.at("Net").at("Phase").str, "ended") << h.at("Net").at("Message").str;
  // With an empty list the hash loop below would compare nothing and still pass.
  ASSERT_FALSE(h.at("Net").at("LevelHashes").arr.empty());
  for (const char* name : {"peer", "early", "late"}) {
    SCOPED_TRACE(name);
    const jcheck::Value d = Dump(name);
    EXPECT_EQ(d.at("Net").at("Phase").str, "ended");
    EXPECT_EQ(d.at("Net").at("Message").str, "");
    EXPECT_EQ(d.at("StateHash").str, h.at("StateHash").str);
    EXPECT_EQ(d.at("Net").at("Frame").num, h.at("Net").at("Frame").num);
    // Fatal on purpose: the loop indexes both arrays by this one's size.
    ASSERT_EQ(d.at("Net").at("LevelHashes").arr.size(), h.at("Net").at("LevelHashes").arr.size());
    for (size_t i = 0; i < d.at("Net").at("LevelHashes").arr.size(); ++i)
      EXPECT_EQ(d.at("Net").at("LevelHashes").arr[i].str, h.at("Net").at("LevelHashes").arr[i].str);
  }
  EXPECT_EQ(Dump("early").at("Net").at("Role").str, "watcher");
  EXPECT_EQ(Dump("late").at("Net").at("OwnSlots").num, 0);
}

}  // namespace
}  // namespace vt::testing
