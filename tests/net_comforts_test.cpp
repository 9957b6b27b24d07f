// The comforts are each machine's own and never travel: a host and a peer set apart play a
// network game to a lost campaign level and click where «Ещё раз» stands, and both go the
// same way, in step. In a network game the mouse moves no pointer (the play state must not
// follow one machine's mouse): it stays where the host clicked «В БОЙ!», well below «Ещё
// раз», so the click leads to the menu as the game was made, whatever the comforts. Headless
// runners over ENet on 127.0.0.1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/net_machine.h"
#include "support/runner_json_check.h"
#include "support/temp_dir.h"

namespace vt::testing {
namespace {

class NetComfortsTest : public ::testing::Test {
 protected:
  static uint16_t FreshPort() {
    static int n = 0;
    return static_cast<uint16_t>(20000 + (getpid() * 41 + 2029 * n++) % 30000);
  }
  std::string Out(const std::string& name) const { return (dir.path() / name).string(); }
  jcheck::Value Dump(const std::string& name) const {
    jcheck::Value v;
    std::string err;
    EXPECT_TRUE(jcheck::ParseFile(Out(name + ".json"), v, err)) << name << ": " << err;
    return v;
  }
  static bool ComfortsOn(const jcheck::Value& dump) {
    const jcheck::Value& s = dump.at("Settings");
    return s.find("Comforts") && s.at("Comforts").b;
  }

  TempDir dir;
};

TEST_F(NetComfortsTest, HostAndPeerSetApartTakeALostLevelsClickTheSameWay) {
  struct Case {
    const char* name;
    bool host, peer;
  };
  const Case cases[] = {{"the host's on, the peer's off", true, false},
                        {"the host's off, the peer's on", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint16_t port = FreshPort();
    // The campaign: the opening story clicked away, then Escape gives the level up (nobody
    // survives it), and on its result the host clicks where «Ещё раз» stands.
    std::ostringstream host;
    host << kHostToSetup << "net wait-peers 1\nnet wait-players 2\nframes 2\n"
         << "mouse 325 468\nbutton left down\nframes 1\nbutton left up\n"
         << "net play-out 30\nbutton left down\nbutton left up\nnet play-out 10\n"
         << "key escape down\nnet play-out 3\nkey escape up\nnet play-levels 1 600\n"
         << "dump " << Out("host-lost.json") << "\n"
         << "mouse 300 340\nbutton left down\nbutton left up\nnet play-out 600\n"
         << "dump " << Out("host.json") << "\nnet save-replay " << Out("host.vtr") << "\n";
    std::vector<std::string> args = {"--seed", "5", "--host", std::to_string(port)};
    if (c.host) args.push_back("--comforts");
    Machine h(dir.path(), "host", args, host.str());
    args = {"--seed", "6", "--join", "127.0.0.1:" + std::to_string(port)};
    if (c.peer) args.push_back("--comforts");
    Machine p(dir.path(), "peer", args,
              "activate\nframes 20\nnet claim 2\nnet wait-start\nnet play-out 3000\ndump " +
                  Out("peer.json") + "\nnet save-replay " + Out("peer.vtr") + "\n");
    // A guard against a hang, never a measure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    ASSERT_EQ(h.Wait(deadline), 0) << h.Output();
    ASSERT_EQ(p.Wait(deadline), 0) << p.Output();

    const jcheck::Value lost = Dump("host-lost");
    EXPECT_EQ(lost.at("ScreenState").num, 8) << "the level's result";
    EXPECT_EQ(lost.at("PlayerSlot").arr[0].at("Health").num, 0) << "nobody survived it";
    const jcheck::Value hd = Dump("host"), pd = Dump("peer");
    for (const jcheck::Value* d : {&hd, &pd}) {
      // The game played out to the menu on both, in step to its end.
      EXPECT_EQ(d->at("Net").at("Phase").str, "ended");
      EXPECT_EQ(d->at("Net").at("Message").str, "");
      EXPECT_EQ(d->at("ScreenState").num, 0);
      EXPECT_EQ(d->at("LevelNumber").num, 1);
      EXPECT_EQ(d->at("PointerSprite").at("X").num, 325) << "where the host started the game";
      EXPECT_EQ(d->at("PointerSprite").at("Y").num, 468);
    }
    EXPECT_EQ(pd.at("StateHash").str, hd.at("StateHash").str);
    EXPECT_EQ(pd.at("Net").at("Frame").num, hd.at("Net").at("Frame").num);
    ASSERT_EQ(hd.at("Net").at("LevelHashes").arr.size(), 1u);
    ASSERT_EQ(pd.at("Net").at("LevelHashes").arr.size(), 1u);
    EXPECT_EQ(pd.at("Net").at("LevelHashes").arr[0].str, hd.at("Net").at("LevelHashes").arr[0].str);
    // Each machine's comforts are its own still.
    EXPECT_EQ(ComfortsOn(hd), c.host);
    EXPECT_EQ(ComfortsOn(pd), c.peer);
    // Each keeps its replay with its own comforts noted: both play back to the game's hashes.
    for (const char* name : {"host", "peer"}) {
      Machine replay(dir.path(), std::string("replay-") + name,
                     {"--replay", Out(std::string(name) + ".vtr"), "--verify"}, "");
      EXPECT_EQ(replay.Wait(deadline), 0) << name << ": " << replay.Output();
    }
  }
}

}  // namespace
}  // namespace vt::testing
