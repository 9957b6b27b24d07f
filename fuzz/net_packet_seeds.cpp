// The packet target's seeds: one message of every kind, as a game sends them.
//   vertushan-fuzz-net-seeds OUT_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "net/protocol.h"

// Fills one reused Message for each kind in turn, stores a copy of every finished state in a list,
// then encodes the list into one file per entry. Assigning {} before a new kind clears what the
// last one filled in, so old fields do not leak into the next copy.
int main(int argc, char** argv) {
  using namespace vt::net;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vertushan-fuzz-net-seeds OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  std::vector<Message> all;
  Message m;
  m.kind = Kind::Hello;
  m.hello.gameVersion = "0.1.0";
  all.push_back(m);
  m = {};
  m.kind = Kind::Welcome;
  m.number = 1;
  all.push_back(m);
  // No reset is needed after Welcome, since number is overwritten; 0b0110 sets bits 1 and 2.
  m.kind = Kind::Claim;
  m.number = 0b0110;
  all.push_back(m);
  m = {};
  m.kind = Kind::Lobby;
  m.lobby.owner = {0, 1, kNoOwner, 2};
  m.lobby.machines = 0b0111;
  all.push_back(m);
  m = {};
  m.kind = Kind::Start;
  m.start.owner = {0, 1, kNoOwner, kNoOwner};
  m.start.machines = 0b0011;
  m.start.state = {1, 2, 3, 4};
  all.push_back(m);
  m = {};
  m.kind = Kind::Inputs;
  m.inputs = {1, 0b0110, 3, {{0, 1, 0}, {0, 1, 0}, {kFlagClick, 0x10, 4}}};
  // Bits 0 and 2 match the slots with an ack filled in, 40 and 38.
  m.inputs.ackMask = 0b0101;
  m.inputs.ack = {40, 0, 38, 0};
  all.push_back(m);
  // The same message once more with an empty frame list, its acks kept.
  m.inputs.frames.clear();
  all.push_back(m);
  m = {};
  m.kind = Kind::Hash;
  m.hash = {2, 60, 0x1234567890ull};
  all.push_back(m);
  m = {};
  m.kind = Kind::Gone;
  m.gone = {3, 90};
  all.push_back(m);
  m = {};
  m.kind = Kind::Stop;
  m.number = 1;
  m.frame = 120;
  all.push_back(m);
  for (size_t i = 0; i < all.size(); ++i) {
    const std::vector<uint8_t> bytes = Encode(all[i]);
    // The index keeps the two Inputs messages, 5 and 6, from sharing a name.
    std::ofstream(out / (std::string(KindName(all[i].kind)) + std::to_string(i)), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}
