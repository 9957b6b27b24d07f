#pragma once
// The messages of a network game and their bytes. Every message is one ENet packet: a kind
// byte, then its fields, little-endian. Reading checks everything a hostile or broken peer
// could send (size, kind, ranges); what the message means to the game (whose slots, which
// frames) is checked by the game session.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/dimensions.h"

namespace vt::net {

inline constexpr uint16_t kDefaultPort = 27960;
inline constexpr int kMaxPeers = 3;  // besides the host
inline constexpr int kMachines = 4;  // the host is machine 0
inline constexpr uint8_t kNoOwner = 0xFF;
inline constexpr uint32_t kProtocolVersion = 5;  // 5: a hash marks the game's end
inline constexpr size_t kMaxVersionBytes = 64;
inline constexpr size_t kMaxStateBytes = 1 << 20;  // a start's play state
inline constexpr size_t kMaxFramesPerInputs = 32;  // frames one inputs message may carry
inline constexpr uint8_t kActionBits = 0x1F;       // 1 << actUp .. 1 << actBomb
// The frame flags a machine sends besides its slots' actions.
inline constexpr uint8_t kFlagEscape = 1, kFlagClick = 2, kFlagBits = 3;
inline constexpr uint8_t kMaxComputerLevel = 3;  // a slot: 0 a person, 1..3 a computer player
inline constexpr uint8_t kModeCount =
    4;  // the modes a lobby may name: campaign, random, arcade, battle

enum class Kind : uint8_t {
  Hello = 1,     // peer -> host: who I am
  Welcome = 2,   // host -> peer: you are machine N
  Refuse = 3,    // host -> peer: not you, and why
  Claim = 4,     // peer -> host: the slots I want for my players, and their heroes (lobby's)
  Lobby = 5,     // host -> peers: the setup as it stands
  Start = 6,     // host -> peers: the game begins from this state
  Inputs = 7,    // any, unreliably: one machine's input for a run of frames (the host passes
                 // them on), and what the sender has of the others' input
  Hash = 8,      // any: the state hash after a frame
  Gone = 9,      // host -> peers: a machine left; its slots are absent from a frame on
  Stop = 10,     // host -> peers: the game ends for everyone, and why
  Watch = 11,    // watcher -> host: who I am, as a hello, and that I come to watch
  Frames = 12,   // host -> watchers: the input of a run of frames every machine ran
  Watched = 13,  // watcher -> host: the frames it has had so far
};

// Watchers: four watch already; TooLong: the game has run past the frames kept for watchers.
enum class RefuseReason : uint8_t {
  Version = 1,
  DataFiles = 2,
  Full = 3,
  Started = 4,
  Watchers = 5,
  TooLong = 6
};
inline constexpr uint8_t kLastRefuseReason = 6;
// Welcome's number for a watcher: it is no machine of the game.
inline constexpr uint8_t kWatcherNumber = 0xFF;
// The most frames one Frames message carries.
inline constexpr size_t kMaxWatchFramesPerMessage = 256;
// A frame as every machine ran it, for watchers: the flags (kFlagBits), each slot's actions,
// and the slots gone from it on.
inline constexpr size_t kWatchFrameBytes = 2 + kPlayerSlots;
using WatchFrame = std::array<uint8_t, kWatchFrameBytes>;
// HeldUp: to a machine given up for holding the others up, as it is cut off.
enum class StopReason : uint8_t { OutOfStep = 1, HostLeft = 2, Over = 3, HeldUp = 4 };
inline constexpr uint8_t kLastStopReason = 4;

struct Hello {
  uint32_t protocol = kProtocolVersion;
  std::string gameVersion;
  uint64_t dataHash = 0;
};

struct Lobby {
  uint8_t mode = 0;
  std::array<uint8_t, kPlayerSlots> owner{kNoOwner, kNoOwner, kNoOwner, kNoOwner};
  std::array<uint8_t, kPlayerSlots> character{};
  uint8_t machines = 1;                          // bit m: machine m is connected
  std::array<uint8_t, kPlayerSlots> computer{};  // kPerson or a computer player's strength
  uint8_t arena = 0;                             // the battle's arena and rounds to win
  uint8_t roundsToWin = 1;
};

struct Start {
  uint64_t clockSeed = 0;  // the level starts' seeds come from it, the same on every machine
  std::array<uint8_t, kPlayerSlots> owner{kNoOwner, kNoOwner, kNoOwner, kNoOwner};
  uint8_t machines = 1;  // bit m: machine m plays
  std::vector<uint8_t> state;
};

// One machine's input for frames first .. first + frames.size() - 1. Each frame holds the
// flags byte, then one action byte for each slot of `slots` in ascending order. Inputs travel
// unreliably: each message repeats every frame the receiver has not yet acknowledged, and
// acknowledges in turn, for each machine of ackMask, the frame of its input the sender needs
// next (it has every one before). No frames at all is an acknowledgement alone. On the wire
// equal frames in a row are one run: a length, then the frame.
struct Inputs {
  uint8_t machine = 0;
  uint8_t slots = 0;
  uint32_t first = 0;
  std::vector<std::vector<uint8_t>> frames;
  uint8_t ackMask = 0;
  std::array<uint32_t, kMachines> ack{};
};

struct Hash {
  uint8_t machine = 0;
  uint32_t frame = 0;
  uint64_t hash = 0;
  uint8_t end = 0;  // 1: the game ended after this frame, and this is its last hash
};

struct Gone {
  uint8_t machine = 0;
  uint32_t frame = 0;  // the first frame without it
};

// Frames first .. first + frames.size() - 1, as every machine ran them.
struct Frames {
  uint32_t first = 0;
  std::vector<WatchFrame> frames;
};

struct Message {
  Kind kind = Kind::Hello;
  Hello hello;
  uint8_t number = 0;  // Welcome: the machine; Refuse/Stop: the reason; Claim: the slot mask
  uint32_t frame = 0;  // Stop: the frame it happened at; Watched: the first frame not had
  Lobby lobby;
  Start start;
  Inputs inputs;
  Hash hash;
  Gone gone;
  Frames frames;
};

std::vector<uint8_t> Encode(const Message& m);
// The message in `bytes`, or nothing when they are not one a game sends.
std::optional<Message> Decode(const uint8_t* bytes, size_t size);

// Readable names for logs and tests.
const char* KindName(Kind k);

}  // namespace vt::net
