#pragma once
// The network screen's own values: what the player typed and asked for, and what the network
// says back. Machine side: no rule of play reads them, and they are not play state (two
// machines of one network game show different addresses and texts).
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

struct NetworkScreen {
  // Watch: the game at `address` (or the room of the code typed there), with no seat.
  // OpenRoom, JoinRoom: a room on the room server, the code typed in `address`.
  enum class Request : uint8_t { None, Host, Join, Seek, Watch, OpenRoom, JoinRoom };
  Request request = Request::None;  // taken by whoever runs the network
  // The host's address as typed (digits, dots, a colon), or a room's code (letters).
  std::string address;
  std::string roomCode;   // the room hosted on a room server, shown large on the setup screen
  std::string status;     // Windows-1251; what the network says, on this screen
  std::string setupLine;  // Windows-1251; under the setup screen while in a game
  std::vector<std::string> found;  // games found on the local network, "ADDRESS:PORT"
  bool active = false;             // a network game is hosted or joined
  bool serverTyping = false;       // the options screen's room server is being typed
  uint8_t typingDelay = 0;
  uint8_t goneSlots = 0;
  uint8_t foundPage = 0;  // the page of `found` shown, kFoundShown games a page  // bit p: slot p's
                          // machine left the network game being played
};

}  // namespace vt
