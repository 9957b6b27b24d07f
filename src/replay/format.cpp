/*
 * Writes a recorded game as one run of bytes and reads it back, refusing whatever breaks the
 * format's rules. The writer puts the header first, then the events, which arrive already encoded,
 * then an end mark, the end hash and a checksum. The reader goes through the same order and turns
 * tags into events, some of which build on earlier ones: repeats, pointer steps and clock steps.
 * The checksum is compared only after the events are parsed, so every limit on the way must hold
 * for damaged bytes too. A failure carries a reason and an offset, which become one text for the
 * player and one for logs.
 */
#include "replay/format.h"

#include <algorithm>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "engine/text_catalogue.h"

namespace vt::replay {
namespace {

constexpr uint8_t kMagic[4] = {'V', 'T', 'R', 'P'};

// Why a file could not be read.
enum class ReadError {
  None,
  NotAReplay,   // no "VTRP" at the start
  NewerFormat,  // a format this game does not know
  Truncated,    // ends before its end mark
  Damaged,      // a value no recorder writes, or the checksum does not match
  TooLarge,     // longer, or with more calls, than this game reads
};

struct ReadResult {
  ReadError error = ReadError::None;
  size_t offset = 0;  // where reading stopped
};

// Bounds-checked reading of the body (the bytes before the checksum): every failure
// remembers whether the bytes simply ran out.
class ByteReader {
 public:
  // `end` keeps the checksum out of reach: a body that runs out fails as truncated instead of
  // reading on into the sum.
  ByteReader(const std::vector<uint8_t>& b, size_t end) : in_(b.data(), end) {}
  bool Byte(uint8_t& v) {
    v = in_.U8();
    return in_.Ok() || Short();
  }
  // Seven bits a byte, lowest first; a set top bit means that more follow. The bytes AC 02 give
  // 0x2C + (2 << 7) = 44 + 256 = 300.
  bool Varint(uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      if (shift == 63 && b > 1) return Bad();  // past 64 bits
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) return true;
    }
    return Bad();
  }
  bool Zigzag(int64_t& v) {
    uint64_t u = 0;
    if (!Varint(u)) return false;
    // The lowest bit holds the sign: 0, 1, 2, 3 become 0, -1, 1, -2, so small steps either way
    // stay one byte long.
    v = static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
    return true;
  }
  // A cut number is read up to the end, as byte by byte: the offset shows where it stopped.
  bool Fixed64(uint64_t& v) {
    const size_t left = in_.Left();
    if (left < 8) {
      in_.Take(left);
      v = 0;
      return Short();
    }
    v = in_.U64();
    return true;
  }
  // `n` bytes as they are; a cut run is read up to the end, as byte by byte.
  bool Bytes(uint64_t n, std::vector<uint8_t>& to) {
    // Compared before the cast and before any copying, so a huge length in a damaged file cannot
    // ask for memory.
    if (n > in_.Left()) {
      in_.Take(in_.Left());
      return Short();
    }
    const uint8_t* p = in_.Take(static_cast<size_t>(n));
    to.assign(p, p + n);
    return true;
  }
  bool Bad() {
    error_ = ReadError::Damaged;
    return false;
  }
  bool Short() {
    error_ = ReadError::Truncated;
    return false;
  }
  ReadResult Result() const { return {error_, Pos()}; }
  size_t Pos() const { return in_.Pos(); }

 private:
  LeReader in_;
  // Every failing read sets this, and Decode asks for Result only after a failing read.
  ReadError error_ = ReadError::Damaged;
};

uint64_t Checksum(const uint8_t* data, size_t size) {
  return XXH3_64bits(data, size);
}

}  // namespace

// `events` must hold encoded tags without an end mark, which is added here. Nothing in it is
// checked, so a bad tag shows up only when the file is read.
std::vector<uint8_t> WriteReplayFile(const std::string& gameVersion, uint64_t dataHash,
                                     uint64_t seed, const std::vector<int32_t>& keyBindings,
                                     const std::vector<uint8_t>& events, uint64_t endHash,
                                     uint32_t format) {
  std::vector<uint8_t> out;
  // Five bytes are the most a zigzagged 32-bit binding takes as a varint. This is only a
  // reservation: the vector still grows if it falls short.
  out.reserve(events.size() + 64 + gameVersion.size() + 5 * keyBindings.size());
  ByteWriter w(out);
  for (uint8_t m : kMagic) w.Byte(m);
  w.Varint(format);
  w.Varint(gameVersion.size());
  out.insert(out.end(), gameVersion.begin(), gameVersion.end());
  w.Fixed64(dataHash);
  w.Varint(seed);
  w.Varint(keyBindings.size());
  for (int32_t k : keyBindings) w.Zigzag(k);
  out.insert(out.end(), events.begin(), events.end());
  w.Byte(tag::kEnd);
  w.Fixed64(endHash);
  // Must stay last: the sum covers every byte written before it, the end hash included.
  w.Fixed64(Checksum(out.data(), out.size()));
  return out;
}

namespace {

// Fills `out` as it goes, so after a failure it holds part of a replay and must not be used.
// `inputCodes` is one more than the highest input code a frame may name.
ReadResult Decode(const std::vector<uint8_t>& bytes, int inputCodes, Replay& out) {
  for (size_t i = 0; i < sizeof kMagic; ++i) {
    if (i >= bytes.size() || bytes[i] != kMagic[i]) return {ReadError::NotAReplay, i};
  }
  // Tested after the magic, so that a big file of another kind is called not a replay rather than
  // too large.
  if (bytes.size() > kMaxReplayBytes) return {ReadError::TooLarge, 0};
  // The checksum is the last 8 bytes: everything before it is read.
  const size_t body = bytes.size() >= 8 ? bytes.size() - 8 : 0;
  ByteReader r(bytes, body);
  // The magic again, this time within the body. A file of 10 bytes has a body of 2, so it passes
  // the first test and ends here as truncated.
  for (size_t i = 0; i < sizeof kMagic; ++i) {
    uint8_t b = 0;
    if (!r.Byte(b)) return r.Result();
  }
  uint64_t format = 0, length = 0, count = 0;
  if (!r.Varint(format)) return r.Result();
  // A newer format may lay out everything after this number differently.
  if (format != kFormatVersion && format != kNetworkFormat)
    return {ReadError::NewerFormat, r.Pos()};
  out.format = static_cast<uint32_t>(format);
  if (!r.Varint(length)) return r.Result();
  if (length > kMaxVersionBytes) return {ReadError::Damaged, r.Pos()};
  for (uint64_t i = 0; i < length; ++i) {
    uint8_t b = 0;
    if (!r.Byte(b)) return r.Result();
    out.gameVersion.push_back(static_cast<char>(b));
  }
  if (!r.Fixed64(out.dataHash) || !r.Varint(out.seed) || !r.Varint(count)) return r.Result();
  if (count > kMaxBindings) return {ReadError::Damaged, r.Pos()};
  for (uint64_t i = 0; i < count; ++i) {
    int64_t k = 0;
    if (!r.Zigzag(k)) return r.Result();
    if (k < INT32_MIN || k > INT32_MAX) return {ReadError::Damaged, r.Pos()};
    out.keyBindings.push_back(static_cast<int32_t>(k));
  }

  // Pointer positions are stored as steps from the one before, starting at 0, 0; clock readings
  // likewise, starting at the seed.
  int64_t px = 0, py = 0;
  uint64_t lastClock = out.seed;
  bool lastWasFrame = false;
  bool netStarted = false;
  for (;;) {
    uint8_t t = 0;
    if (!r.Byte(t)) return r.Result();
    if (t == tag::kEnd) break;
    // After a network start come its frames, their repeats and the level ends alone.
    if (netStarted && t != tag::kNetFrame && t != tag::kRepeat && t != tag::kLevelEnd)
      return {ReadError::Damaged, r.Pos() - 1};
    // Every tag is one call at most: bounded here, before it is kept.
    if (out.events.size() >= kMaxEvents) return {ReadError::TooLarge, r.Pos() - 1};
    // Cleared for each tag and set again only by frames and repeats, so a key press between a
    // frame and a repeat makes the repeat invalid.
    const bool wasFrame = lastWasFrame;
    lastWasFrame = false;
    Event e;
    // Counts frames as played, repeats included: a few bytes of repeats could otherwise stand for
    // an endless playback.
    auto addFrames = [&](uint64_t n) {
      out.frames += n;
      return out.frames <= kMaxFrames;
    };
    // A tag below the limit is a whole frame in one byte: the tag itself is the time step, and no
    // input changed. The full form reads its own step over it, then the list of changes.
    if (t < tag::kShortFrameLimit || t == tag::kFrameFull) {
      e.call = Call::Frame;
      e.dt = t;
      if (t == tag::kFrameFull) {
        uint64_t n = 0;
        if (!r.Varint(e.dt) || !r.Varint(n)) return r.Result();
        if (n > static_cast<uint64_t>(inputCodes)) return {ReadError::Damaged, r.Pos()};
        // The subtraction cannot wrap, as this same test has kept the list within kMaxChanges for
        // every earlier frame.
        if (n > kMaxChanges - out.changes.size()) return {ReadError::TooLarge, r.Pos()};
        e.firstChange = static_cast<uint32_t>(out.changes.size());
        e.changeCount = static_cast<uint32_t>(n);
        uint64_t code = 0;
        for (uint64_t i = 0; i < n; ++i) {
          uint64_t gap = 0;
          if (!r.Varint(gap)) return r.Result();
          // Codes rise strictly and are stored as the gaps between them, so none can occur twice
          // in a frame: gaps 5, 0, 2 give 5, then 5 + 1 + 0 = 6, then 6 + 1 + 2 = 9.
          code = i == 0 ? gap : code + 1 + gap;
          // The gap is tested as well as the code because the sum can wrap: after code 5, a gap of
          // 2^64 - 3 would come out as code 3.
          if (gap >= static_cast<uint64_t>(inputCodes) || code >= static_cast<uint64_t>(inputCodes))
            return {ReadError::Damaged, r.Pos()};
          out.changes.push_back(static_cast<uint32_t>(code));
        }
      }
      if (!addFrames(1)) return {ReadError::Damaged, r.Pos()};
      lastWasFrame = true;
      out.events.push_back(e);
      continue;
    }
    switch (t) {
      case tag::kRepeat: {
        uint64_t n = 0;
        if (!r.Varint(n)) return r.Result();
        // Only right after a frame, and never so many that playback would not end.
        if (!wasFrame || n == 0 || n > kMaxFrames || !addFrames(n))
          return {ReadError::Damaged, r.Pos()};
        // The tag before was a frame or another repeat, so the last event kept is that frame. It
        // grows in place and no event is added: repeats of 3 and then 2 add 5.
        Event& frame = out.events.back();
        frame.repeat += static_cast<uint32_t>(n);
        lastWasFrame = true;
        continue;
      }
      case tag::kStartUp:
        // A run starts up once: each start-up played back loads every file again.
        if (!out.events.empty()) return {ReadError::Damaged, r.Pos() - 1};
        e.call = Call::StartUp;
        break;
      case tag::kActivate:
        e.call = Call::Activate;
        break;
      case tag::kKey: {
        uint64_t code = 0;
        if (!r.Varint(code)) return r.Result();
        // Bounded while still 64 bits wide, before the cast below could cut it down to a
        // valid-looking code.
        if (code > kMaxKeyCode) return {ReadError::Damaged, r.Pos()};
        e.call = Call::KeyPressed;
        e.x = static_cast<int32_t>(code);
        break;
      }
      case tag::kPointer: {
        int64_t dx = 0, dy = 0;
        if (!r.Zigzag(dx) || !r.Zigzag(dy)) return r.Result();
        // Two points within the limit are at most twice the limit apart. Refusing longer steps
        // first also keeps the additions below from overflowing.
        if (dx < -2 * kMaxPointer || dx > 2 * kMaxPointer || dy < -2 * kMaxPointer ||
            dy > 2 * kMaxPointer)
          return {ReadError::Damaged, r.Pos()};
        px += dx;
        py += dy;
        if (px < -kMaxPointer || px > kMaxPointer || py < -kMaxPointer || py > kMaxPointer)
          return {ReadError::Damaged, r.Pos()};
        e.call = Call::PointerMoved;
        e.x = static_cast<int32_t>(px);
        e.y = static_cast<int32_t>(py);
        break;
      }
      case tag::kButtonDown:
      case tag::kButtonDown + 1:
      case tag::kButtonDown + 2:
        e.call = Call::ButtonPressed;
        // The button's number is the tag's distance from the first of the three: kButtonDown + 2
        // is button 2.
        e.button = static_cast<uint8_t>(t - tag::kButtonDown);
        break;
      case tag::kButtonUp:
      case tag::kButtonUp + 1:
      case tag::kButtonUp + 2:
        e.call = Call::ButtonReleased;
        e.button = static_cast<uint8_t>(t - tag::kButtonUp);
        break;
      case tag::kFocusGained:
        e.call = Call::FocusGained;
        break;
      case tag::kFocusLost:
        e.call = Call::FocusLost;
        break;
      case tag::kClock: {
        int64_t d = 0;
        if (!r.Zigzag(d)) return r.Result();
        e.call = Call::Clock;
        // The step is signed, so the clock may go back: the sum wraps modulo 2^64, and 1000 with a
        // step of -10 gives 990.
        e.value = lastClock + static_cast<uint64_t>(d);
        lastClock = e.value;
        break;
      }
      case tag::kGameStart:
        e.call = Call::GameStart;
        break;
      case tag::kComforts:
        // Right behind the start-up and the clock it read, once.
        if (!std::all_of(out.events.begin(), out.events.end(),
                         [](const Event& before) {
                           return before.call == Call::StartUp || before.call == Call::Clock;
                         }) ||
            out.events.empty())
          return {ReadError::Damaged, r.Pos() - 1};
        // A second one is refused by the test above, since the first is by then among the events
        // and is neither a start-up nor a clock reading.
        e.call = Call::Comforts;
        break;
      case tag::kNetStart: {
        // Once, in a network game's file, right behind the start-up.
        if (out.format != kNetworkFormat || netStarted || out.events.empty() ||
            !std::all_of(out.events.begin(), out.events.end(), [](const Event& before) {
              return before.call == Call::StartUp || before.call == Call::Clock ||
                     before.call == Call::Comforts || before.call == Call::Activate;
            }))
          return {ReadError::Damaged, r.Pos() - 1};
        uint64_t length = 0;
        if (!r.Varint(e.value) || !r.Varint(length)) return r.Result();
        if (length == 0) return {ReadError::Damaged, r.Pos()};
        // Kept in the replay itself, not in the event, and not interpreted here. There is room for
        // one such block, which fits the rule of one start per file.
        if (!r.Bytes(length, out.netStart)) return r.Result();
        netStarted = true;
        e.call = Call::NetStart;
        break;
      }
      case tag::kNetFrame: {
        if (!netStarted) return {ReadError::Damaged, r.Pos() - 1};
        uint8_t flags = 0, gone = 0;
        if (!r.Byte(flags) || !r.Byte(gone)) return r.Result();
        // Two flag bits, and one bit per player slot in `gone`; anything higher is refused.
        if (flags > 3 || gone >= (1 << kPlayerSlots)) return {ReadError::Damaged, r.Pos()};
        e.call = Call::NetFrame;
        // The file holds no time step for a network frame: each one gets the same fixed length.
        e.dt = kNetFrameMs;
        e.net.escape = flags & 1;
        e.net.click = flags & 2;
        e.net.goneSlots = gone;
        for (uint8_t& a : e.net.actions) {
          if (!r.Byte(a)) return r.Result();
          if (a >= 0x20) return {ReadError::Damaged, r.Pos()};  // five actions a slot
        }
        if (!addFrames(1)) return {ReadError::Damaged, r.Pos()};
        // A network frame can be followed by a repeat just like an ordinary one.
        lastWasFrame = true;
        out.events.push_back(e);
        continue;
      }
      case tag::kLevelEnd:
        e.call = Call::LevelEnd;
        if (!r.Fixed64(e.value)) return r.Result();
        break;
      default:
        return {ReadError::Damaged, r.Pos() - 1};
    }
    // Frames and repeats went on to the next tag by themselves; every other call is kept here.
    out.events.push_back(e);
  }
  if (!r.Fixed64(out.endHash)) return r.Result();
  // The end mark must be followed by exactly the checksum.
  if (r.Pos() != body || bytes.size() < 8) return {ReadError::Damaged, r.Pos()};
  // The test above has made sure that exactly eight bytes follow `body`.
  const uint64_t sum = LeReader(bytes.data() + body, 8).U64();
  if (sum != Checksum(bytes.data(), body)) return {ReadError::Damaged, body};
  // Together with the refusal of a late start-up in the loop, this leaves exactly one start-up, in
  // first place.
  if (out.events.empty() || out.events.front().call != Call::StartUp)
    return {ReadError::Damaged, 0};
  // A network game's file without its start would play the machine's start-up alone.
  if (out.format == kNetworkFormat && !netStarted) return {ReadError::Damaged, r.Pos()};
  return {};
}

// Plain English, for the runner and logs.
std::string ReadErrorText(const ReadResult& r) {
  const std::string at = " (at byte " + std::to_string(r.offset) + ")";
  switch (r.error) {
    case ReadError::None:
      return "";
    case ReadError::NotAReplay:
      return "not a replay file";
    case ReadError::NewerFormat:
      return "the replay is in a format this game does not know (made by another version)";
    case ReadError::Truncated:
      return "the replay file is cut short" + at;
    case ReadError::Damaged:
      return "the replay file is damaged" + at;
    case ReadError::TooLarge:
      // Shifting right by 20 bits turns bytes into whole MiB.
      return "the replay asks for more than any game records (at most " +
             std::to_string(kMaxReplayBytes >> 20) + " MiB and " + std::to_string(kMaxEvents) +
             " calls)" + at;
  }
  // Reached only by a value outside the enum. With no default in the switch, a compiler can warn
  // when a new reason has no text.
  return "";
}

// Russian, for the player.
std::string ReadErrorTextRu(const ReadResult& r) {
  // The same reasons without the byte offset, which goes only into the English text.
  switch (r.error) {
    case ReadError::None:
      return "";
    case ReadError::NotAReplay:
      return Tr("Это не файл повтора.");
    case ReadError::NewerFormat:
      return Tr("Повтор записан другой версией игры, эта версия его не понимает.");
    case ReadError::Truncated:
      return Tr("Файл повтора обрывается на середине: он записан не до конца.");
    case ReadError::Damaged:
      return Tr("Файл повтора повреждён.");
    case ReadError::TooLarge:
      return Tr("Файл повтора слишком велик: столько не записывает ни одна игра (не больше ") +
             std::to_string(kMaxReplayBytes >> 20) + Tr(" МБ и ") + std::to_string(kMaxEvents) +
             Tr(" событий).");
  }
  return "";
}

}  // namespace

// A partly filled replay stays inside this function: on failure the caller gets the two texts
// instead, the player's first and the log's second.
Outcome<Replay> ReadReplay(const std::vector<uint8_t>& bytes, int inputCodes) {
  Replay replay;
  const ReadResult read = Decode(bytes, inputCodes, replay);
  if (read.error != ReadError::None) return Fail(ReadErrorTextRu(read), ReadErrorText(read));
  return replay;
}

}  // namespace vt::replay
