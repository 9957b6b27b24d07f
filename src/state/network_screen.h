#pragma once
// The network screen's own values: what the player typed and asked for, and what the network
// says back. Machine side: no rule of play reads them, and they are not play state (two
// machines of one network game show different addresses and texts).
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

struct NetworkScreen {
  enum class Request : uint8_t { None, Host, Join, Seek };
  Request request = Request::None;  // taken by whoever runs the network
  std::string address;              // the host's address as typed: digits, dots, a colon
  std::string status;               // Windows-1251; what the network says, on this screen
  std::string setupLine;            // Windows-1251; under the setup screen while in a game
  std::vector<std::string> found;   // games found on the local network, "ADDRESS:PORT"
  bool active = false;              // a network game is hosted or joined
  uint8_t typingDelay = 0;
  uint8_t goneSlots = 0;
  uint8_t foundPage = 0;  // the page of `found` shown, kFoundShown games a page  // bit p: slot p's
                          // machine left the network game being played
};

}  // namespace vt
