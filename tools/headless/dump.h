#pragma once
// The game state as one JSON object, members named as the game's rules name them.
// Texts are converted from Windows-1251 to UTF-8.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "net/net_game.h"
#include "net/room_link.h"
#include "pads/pad_set.h"
#include "state/game.h"

namespace vt::headless {

// What the runner saw besides the game state, since the previous dump.
struct DumpExtras {
  std::vector<int> effects;         // WaveList items played, in order
  std::vector<std::string> music;   // "open <file>" / "play", in order
  std::vector<std::string> errors;  // UTF-8
  int64_t frames = 0;               // frames run since start-up
  uint64_t clockMs = 0;
  bool focused = false;
  bool windowClosed = false;
  int fullScreenToggles = 0;
  bool musicMuted = false;
  std::array<pad::PadInfo, pad::kMaxPads> pads;  // by pad number - 1
  const net::NetGame* net = nullptr;             // with --host or --join
  const net::RoomLink* room = nullptr;           // its room, when through a room server
};

std::string DumpJson(const Game& g, const DumpExtras& extras);

}  // namespace vt::headless
