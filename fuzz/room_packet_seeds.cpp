// Writes the room packet target's seeds: every message a machine sends the server and every
// one the server sends, each alone, and a short run of packets as the target reads a run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rooms/room_wire.h"

using namespace vt::rooms;

namespace {

void Write(const std::filesystem::path& dir, const std::string& name,
           const std::vector<uint8_t>& bytes) {
  std::ofstream(dir / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vertushan-fuzz-room-seeds OUT\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  const std::vector<uint8_t> payload = {7, 1, 0, 0, 0, 3, 0x11, 0x12, 0x13};
  std::vector<Message> all(10);
  all[0].kind = Kind::Open;
  all[1].kind = Kind::Join, all[1].code = "KFRWA", all[1].role = Role::Spectator;
  all[2].kind = Kind::Relay, all[2].member = 1, all[2].payload = payload;
  all[3].kind = Kind::Opened, all[3].code = "QWERT";
  all[4].kind = Kind::Joined, all[4].member = 2, all[4].endpoint = {0xC0000205u, 27970},
  all[4].word = 77;
  all[5].kind = Kind::Arrived, all[5].member = 3, all[5].endpoint = {0xCB007102u, 4000},
  all[5].word = 9;
  all[6].kind = Kind::Relayed, all[6].member = 0, all[6].payload = payload;
  all[7].kind = Kind::Left, all[7].member = 4;
  all[8].kind = Kind::Refused, all[8].refusal = Refusal::WrongCode;
  all[9].kind = Kind::Closed, all[9].refusal = Refusal::HostLeft;
  std::vector<uint8_t> run;
  for (size_t i = 0; i < all.size(); ++i) {
    const std::vector<uint8_t> bytes = Encode(all[i]);
    Write(dir, "message-" + std::to_string(i), bytes);
    if (i > 2) continue;
    // In a run: from connections 1, 2 and 3, reliable, a tenth of a second apart.
    run.push_back(static_cast<uint8_t>(8 | 4 | (i + 1)));
    run.push_back(static_cast<uint8_t>(bytes.size()));
    run.insert(run.end(), bytes.begin(), bytes.end());
  }
  run.insert(run.end(), {static_cast<uint8_t>(0xF8 | 2), 0});  // a connection goes, time passes
  Write(dir, "run", run);
  return 0;
}
