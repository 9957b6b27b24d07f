// Whole games through a room on vertushan-server, run on 127.0.0.1: the host's runner opens a
// room, a peer's runner joins it by the code the host's dump shows, and the two play a level
// to its end with the same hashes, meeting directly and through the server. A code that
// names no room, one that is no code, and no server given are each refused with the
// player's message.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/net_machine.h"
#include "support/room_server_process.h"
#include "support/runner_json_check.h"
#include "support/temp_dir.h"

namespace vt::testing {
namespace {

class RoomPlayTest : public ::testing::Test {
 protected:
  // The dump `name`, once it is there and whole; a failed check after `seconds`.
  bool ReadDump(const std::string& name, jcheck::Value& out, double seconds = 0) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
      std::string err;
      if (jcheck::ParseFile((dir.path() / (name + ".json")).string(), out, err)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    ADD_FAILURE() << "no dump " << name;
    return false;
  }

  std::string Path(const std::string& name) const { return (dir.path() / name).string(); }

  TempDir dir;
  ServerProcess server;
};

std::vector<std::string> LevelHashes(const jcheck::Value& d) {
  std::vector<std::string> out;
  for (const jcheck::Value& h : d.at("Net").at("LevelHashes").arr) out.push_back(h.str);
  return out;
}

TEST_F(RoomPlayTest, ARoomIsPlayedToALevelEndDirectlyAndThroughTheServer) {
  ASSERT_TRUE(server.Running());
  for (const bool relayed : {false, true}) {
    const std::string way = relayed ? "relayed" : "direct";
    SCOPED_TRACE(way);
    std::vector<std::string> args = {"--server", server.Text()};
    // Through the server the machines keep to the window's pace: the server limits the
    // packets of an address to what real games send, and runners unpaced send far more.
    if (relayed) args.insert(args.end(), {"--room-relayed", "--paced"});

    std::ostringstream host;
    host << kHostToSetup << "net wait-room\ndump " << Path(way + "-room.json")
         << "\nnet wait-peers 1\nnet wait-players 2\nframes 2\nnet wander 1\n"
            "mouse 325 468\nbutton left down\nframes 1\nbutton left up\nnet play-out 400\n"
            "key escape down\nnet play-out 3\nkey escape up\nnet play-out 5000\ndump "
         << Path(way + "-host.json") << "\n";
    std::vector<std::string> hostArgs = {"--seed", "11", "--host-room"};
    hostArgs.insert(hostArgs.end(), args.begin(), args.end());
    Machine hostMachine(dir.path(), way + "-host", hostArgs, host.str());

    jcheck::Value room;
    ASSERT_TRUE(ReadDump(way + "-room", room, 30)) << hostMachine.Output();
    const std::string code = room.at("Room").at("Code").str;
    ASSERT_EQ(code.size(), 5u) << hostMachine.Output();
    EXPECT_TRUE(room.at("Room").at("Ready").b);

    std::ostringstream peer;
    peer << "activate\nframes 20\nnet claim 2\nnet wait-start\nnet wander 2\nnet play-out 5000\n"
            "dump "
         << Path(way + "-peer.json") << "\n";
    std::vector<std::string> peerArgs = {"--seed", "21", "--join-room", code};
    peerArgs.insert(peerArgs.end(), args.begin(), args.end());
    Machine peerMachine(dir.path(), way + "-peer", peerArgs, peer.str());

    // A guard against a hang, never a measure: a game takes seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    ASSERT_EQ(hostMachine.Wait(deadline), 0) << hostMachine.Output();
    ASSERT_EQ(peerMachine.Wait(deadline), 0) << peerMachine.Output();
    jcheck::Value h, p;
    ASSERT_TRUE(ReadDump(way + "-host", h));
    ASSERT_TRUE(ReadDump(way + "-peer", p));
    for (const jcheck::Value* d : {&h, &p}) {
      EXPECT_EQ(d->at("Net").at("Phase").str, "ended");
      EXPECT_EQ(d->at("Net").at("Message").str, "");
      EXPECT_EQ(d->at("Room").at("Way").str, way);
      EXPECT_GT(d->at("Net").at("HashesCompared").num, 0);
    }
    EXPECT_EQ(p.at("Room").at("Code").str, code);
    EXPECT_FALSE(LevelHashes(h).empty()) << "a level was played to its end";
    EXPECT_EQ(LevelHashes(p), LevelHashes(h));
    EXPECT_EQ(p.at("StateHash").str, h.at("StateHash").str);
    EXPECT_EQ(p.at("Net").at("Frame").num, h.at("Net").at("Frame").num);
  }
  EXPECT_TRUE(server.Running());
}

// A third machine watches the room: its code typed on the network screen and «Смотреть»
// clicked, it follows the game from the start and ends with the players' hashes. The player
// and the watcher come at the same moment, so the host may reach one of them before the
// server has told it whose room it is in.
TEST_F(RoomPlayTest, ARoomIsWatchedByItsCode) {
  ASSERT_TRUE(server.Running());
  const std::vector<std::string> args = {"--server", server.Text()};
  std::ostringstream host;
  host << kHostToSetup << "net wait-room\ndump " << Path("room.json")
       << "\nnet wait-peers 1\nnet wait-players 2\nnet wait-watchers 1\nframes 2\nnet wander 1\n"
          "mouse 325 468\nbutton left down\nframes 1\nbutton left up\nnet play-out 400\n"
          "key escape down\nnet play-out 3\nkey escape up\nnet play-out 5000\ndump "
       << Path("host.json") << "\n";
  std::vector<std::string> hostArgs = {"--seed", "11", "--host-room"};
  hostArgs.insert(hostArgs.end(), args.begin(), args.end());
  Machine hostMachine(dir.path(), "host", hostArgs, host.str());
  jcheck::Value room;
  ASSERT_TRUE(ReadDump("room", room, 30)) << hostMachine.Output();
  const std::string code = room.at("Room").at("Code").str;
  ASSERT_EQ(code.size(), 5u) << hostMachine.Output();

  std::vector<std::string> peerArgs = {"--seed", "21", "--join-room", code};
  peerArgs.insert(peerArgs.end(), args.begin(), args.end());
  Machine peerMachine(dir.path(), "peer", peerArgs,
                      "activate\nframes 20\nnet claim 2\nnet wait-start\nnet wander 2\n"
                      "net play-out 5000\ndump " +
                          Path("peer.json") + "\n");
  // The way a player goes: the setup screen, «Сеть», the code typed key by key, «Смотреть».
  std::string watch = kMenuToSetup;
  watch.replace(watch.rfind("mouse 90 110"), std::string::npos, "");  // no slot of its own
  watch += "mouse 550 470\nbutton left down\nbutton left up\nframes 5\n";
  for (const char c : code) watch += "key " + std::to_string(int(c)) + " tap\nframes 5\n";
  watch +=
      "mouse 200 260\nbutton left down\nbutton left up\nframes 2\nnet wait-start\n"
      "net play-out 5000\ndump " +
      Path("watcher.json") + "\n";
  Machine watcher(dir.path(), "watcher", {"--seed", "31", "--server", server.Text()}, watch);

  // A guard against a hang, never a measure: a game takes seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  ASSERT_EQ(hostMachine.Wait(deadline), 0) << hostMachine.Output();
  ASSERT_EQ(peerMachine.Wait(deadline), 0) << peerMachine.Output();
  ASSERT_EQ(watcher.Wait(deadline), 0) << watcher.Output();
  jcheck::Value h, w;
  ASSERT_TRUE(ReadDump("host", h));
  ASSERT_TRUE(ReadDump("watcher", w));
  EXPECT_EQ(w.at("Net").at("Role").str, "watcher");
  EXPECT_EQ(w.at("Net").at("Message").str, "");
  EXPECT_EQ(w.at("Room").at("Code").str, code);
  EXPECT_FALSE(LevelHashes(h).empty()) << "a level was played to its end";
  EXPECT_EQ(LevelHashes(w), LevelHashes(h));
  EXPECT_EQ(w.at("StateHash").str, h.at("StateHash").str);
  EXPECT_TRUE(server.Running());
}

// What a player who cannot get into a room is told, on the setup screen and in the game's
// message; the server's own English stays in the log.
TEST_F(RoomPlayTest, ARoomThatCannotBeEnteredIsRefusedInRussian) {
  ASSERT_TRUE(server.Running());
  struct Case {
    const char* name;
    bool withServer;
    const char* code;
    const char* message;
  };
  const Case cases[] = {
      // A fresh server has no rooms: any code is wrong there.
      {"wrong", true, "kfrwa", "Комнаты с таким кодом нет: проверьте код."},
      {"not-a-code", true, "KFR", "Код комнаты — пять латинских букв, например KFRWA."},
      {"no-server", false, "KFRWA", "Сервер комнат не задан: впишите его адрес в «Параметрах»."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args;
    if (c.withServer) args = {"--server", server.Text()};
    const std::string script = std::string("activate\nframes 5\nnet join-room ") + c.code +
                               "\nnet wait-room\nframes 2\ndump " +
                               Path(std::string(c.name) + ".json") + "\n";
    Machine m(dir.path(), c.name, args, script);
    ASSERT_EQ(m.Wait(std::chrono::steady_clock::now() + std::chrono::seconds(30)), 0) << m.Output();
    jcheck::Value d;
    ASSERT_TRUE(ReadDump(c.name, d));
    if (d.at("Net").at("Role").str == "peer") {
      EXPECT_EQ(d.at("Net").at("Phase").str, "ended");
      EXPECT_EQ(d.at("Net").at("Message").str, c.message);
      EXPECT_EQ(d.at("NetworkSetupLine").str, c.message);
    } else {
      ASSERT_NE(d.find("Errors"), nullptr) << "the refusal is told";
      EXPECT_EQ(d.at("Errors").arr.at(0).str, c.message);
    }
  }
  EXPECT_TRUE(server.Running());
}

}  // namespace
}  // namespace vt::testing
