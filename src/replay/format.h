#pragma once
// The replay file. All numbers little-endian; "varint" is LEB128 (7 bits a byte, low first),
// "zigzag" a signed varint (0, -1, 1, -2 ... as 0, 1, 2, 3 ...).
//
//   "VTRP"  format (varint)  game version (varint length, UTF-8)  data files hash (8 bytes)
//   seed: the clock at start-up (varint)  key bindings (varint count, zigzag each)
//   events, one tag byte each, then:
//     0x00..0x7F  a frame tick, dt = the tag (ms since the previous tick), input unchanged
//     0x80 frame  dt (varint), count of input codes that changed (varint), the codes
//                 ascending, each as its distance from the one before less one (varint)
//     0x81 repeat n (varint): n more frames like the one before, input unchanged
//     0x82 start-up   0x83 activation   0x84 key pressed: code (varint)
//     0x85 pointer moved: dx, dy from the previous position, which starts at 0, 0 (zigzag)
//     0x86..0x88 button pressed, 0x89..0x8B released (left, right, middle)
//     0x8C focus gained   0x8D focus lost
//     0x8E clock read by the call before: distance from the previous reading (zigzag)
//     0x8F a game starts (its setup screen)   0x90 level end: state hash (8 bytes)
//   0x91 end: state hash at the end (8 bytes), then XXH3-64 of every byte before (8 bytes).
//   0x92 the comforts were on as the run started: only after the start-up and its clock
//        readings, and only when they were (a run without them is written as it always was)
// A network game's replay (format 2) holds no calls of its machine after the start-up: the
// game it played is the start's play state and every machine's input of each frame.
//   0x93 network start, once, right after the start-up, the comforts' mark and the activation:
//        the clock seed of the level starts (varint), the play state's length (varint), its bytes
//   0x94 network frame: flags (1 Escape, 2 the click), the slots gone (bit p: slot p), the
//        four slots' actions (a byte each); 0x81 after it repeats it
//   Level ends (0x90) and the end (0x91) as ever; nothing else after the start.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/le_bytes.h"
#include "engine/outcome.h"
#include "state/dimensions.h"

namespace vt::replay {

inline constexpr uint32_t kFormatVersion = 1;
inline constexpr uint32_t kNetworkFormat = 2;  // a network game's: its tags only in it

namespace tag {
inline constexpr uint8_t kFrameFull = 0x80, kRepeat = 0x81, kStartUp = 0x82, kActivate = 0x83,
                         kKey = 0x84, kPointer = 0x85, kButtonDown = 0x86, kButtonUp = 0x89,
                         kFocusGained = 0x8C, kFocusLost = 0x8D, kClock = 0x8E, kGameStart = 0x8F,
                         kLevelEnd = 0x90, kEnd = 0x91, kComforts = 0x92, kNetStart = 0x93,
                         kNetFrame = 0x94;
inline constexpr uint8_t kShortFrameLimit = 0x80;  // tags below are frames with dt = tag
}  // namespace tag

// Bounds a reader holds a file to, so a hostile one cannot make playback run for ever.
inline constexpr uint64_t kMaxFrames = 24ull * 3600 * 1000 / 30;  // a day of play
inline constexpr int64_t kMaxPointer = 1 << 20;
inline constexpr uint32_t kMaxKeyCode = 0xFFFF;
inline constexpr size_t kMaxVersionBytes = 64;
inline constexpr size_t kMaxBindings = 256;
// What a file may make a reader hold, whatever it claims: the file itself, the calls read
// from it (some 48 bytes each) and the input changes. An hour of real play is well under a
// megabyte and some 100,000 calls; these allow days of it and hold a hostile file's demand
// to some 260 MB at the very most, where one byte of calls used to cost 48.
inline constexpr uint64_t kMaxReplayBytes = 32ull << 20;
inline constexpr size_t kMaxEvents = size_t{1} << 22;
inline constexpr size_t kMaxChanges = size_t{1} << 23;
// The milliseconds a network frame counts for (the frame-rate figure alone reads them).
inline constexpr uint64_t kNetFrameMs = 30;

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Byte(uint8_t b) { out_.U8(b); }
  void Varint(uint64_t v) {
    while (v >= 0x80) {
      out_.U8(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    out_.U8(static_cast<uint8_t>(v));
  }
  void Zigzag(int64_t v) {
    Varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
  }
  void Fixed64(uint64_t v) { out_.U64(v); }

 private:
  LeWriter out_;
};

// One call from outside, as playback issues it.
enum class Call : uint8_t {
  StartUp,
  Activate,
  Frame,  // `repeat` ticks, `dt` apart; the input changes of `changes` apply before the first
  KeyPressed,
  PointerMoved,
  ButtonPressed,
  ButtonReleased,
  FocusGained,
  FocusLost,
  Clock,      // a reading served to the call before it
  GameStart,  // marks: no call
  LevelEnd,
  Comforts,  // the comforts on from the start-up
  NetStart,  // value: the clock seed; the state in Replay::netStart
  NetFrame,  // `repeat` frames of every machine's input: see NetInput
};

// One network frame's input, every machine's together, as the game ran it.
struct NetInput {
  bool escape = false;
  bool click = false;
  uint8_t goneSlots = 0;
  std::array<uint8_t, kPlayerSlots> actions{};  // by slot
  bool operator==(const NetInput&) const = default;
};

struct Event {
  Call call = Call::Frame;
  uint8_t button = 0;                         // 0 left, 1 right, 2 middle
  int32_t x = 0, y = 0;                       // the pointer; x is the key code of KeyPressed
  uint64_t dt = 0;                            // Frame
  uint64_t value = 0;                         // Clock: the reading; LevelEnd: the state hash
  uint32_t repeat = 1;                        // Frame
  uint32_t firstChange = 0, changeCount = 0;  // Frame: codes in Replay::changes
  NetInput net;                               // NetFrame
};

struct Replay {
  uint32_t format = kFormatVersion;
  std::string gameVersion;
  uint64_t dataHash = 0;
  uint64_t seed = 0;
  std::vector<int32_t> keyBindings;
  std::vector<Event> events;
  std::vector<uint32_t> changes;  // input codes that changed, by frame
  uint64_t endHash = 0;
  uint64_t frames = 0;            // frame ticks in all
  std::vector<uint8_t> netStart;  // a network game's: the play state it started from
};

// Reads a whole file. `inputCodes` is the number of input codes this game knows: a frame
// with a code beyond it is damage. A failure's reason begins with what is wrong, one of
// "not a replay file", "the replay is in a format this game does not know", "the replay file
// is cut short", "the replay file is damaged", "the replay asks for more than any game
// records", and names the byte where reading stopped.
Outcome<Replay> ReadReplay(const std::vector<uint8_t>& bytes, int inputCodes);

// The header and checksum around an event stream.
std::vector<uint8_t> WriteReplayFile(const std::string& gameVersion, uint64_t dataHash,
                                     uint64_t seed, const std::vector<int32_t>& keyBindings,
                                     const std::vector<uint8_t>& events, uint64_t endHash,
                                     uint32_t format = kFormatVersion);

}  // namespace vt::replay
