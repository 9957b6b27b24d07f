/*
 * Turns a Message into the bytes sent over a link and back again. Encode writes the kind as one
 * byte and then just the fields that kind uses; Decode reads them in the same order, so the two
 * switches must change together or the two ends will disagree. Decode trusts nothing it reads: a
 * value out of range, a short message or bytes left over give nullopt, upon which a PeerSession
 * ends its game. Input frames go through WriteRuns and ReadRuns, which pack repeated frames.
 */
#include "net/protocol.h"

#include <bit>

#include "engine/le_bytes.h"

namespace vt::net {
namespace {

// A length (4 bytes), then the bytes.
void PutBytes(LeWriter& w, const std::vector<uint8_t>& b) {
  w.U32(static_cast<uint32_t>(b.size()));
  w.Bytes(b.data(), b.size());
}

// What PutBytes wrote, at most `limit` bytes; false (and the reader failed) otherwise.
bool GetBytes(LeReader& r, std::vector<uint8_t>& v, size_t limit) {
  const uint32_t size = r.U32();
  // The size comes from the other machine, so it is held against `limit` before any bytes are
  // taken or copied.
  if (!r.Ok() || size > limit) return false;
  const uint8_t* p = r.Take(size);
  if (!p) return false;
  v.assign(p, p + size);
  return true;
}

// Each slot belongs to a machine below kMachines or, marked kNoOwner, to nobody.
bool OwnersValid(const std::array<uint8_t, kPlayerSlots>& owner) {
  for (uint8_t o : owner) {
    if (o != kNoOwner && o >= kMachines) return false;
  }
  return true;
}

bool ReadOwners(LeReader& r, std::array<uint8_t, kPlayerSlots>& owner) {
  // All slots are read before any is judged, so a bad owner still leaves the reader just past the
  // array.
  for (uint8_t& o : owner) o = r.U8();
  return r.Ok() && OwnersValid(owner);
}

// Frames as runs of equal ones: inputs change seldom, and every message repeats those the
// receiver still lacks.
void WriteRuns(LeWriter& w, const std::vector<std::vector<uint8_t>>& frames) {
  // Frames A A A B B give the runs {3, 0} and {2, 3}: the second number points into `frames`, so
  // no frame is copied. A length must fit one byte, hence the cap at 255.
  std::vector<std::pair<uint8_t, size_t>> runs;  // length, first frame
  for (size_t f = 0; f < frames.size(); ++f) {
    if (!runs.empty() && frames[f] == frames[runs.back().second] && runs.back().first < 255) {
      ++runs.back().first;
    } else {
      runs.emplace_back(1, f);
    }
  }
  // The count has one byte too, so a caller must not pass frames that make more than 255 runs.
  w.U8(static_cast<uint8_t>(runs.size()));
  for (const auto& [length, f] : runs) {
    w.U8(length);
    for (uint8_t b : frames[f]) w.U8(b);
  }
}

// Reads what WriteRuns wrote, and only that: runs of one frame or more, no two alike in a
// row (so the bytes read back as written), at most kMaxFramesPerInputs frames.
bool ReadRuns(LeReader& r, int width, std::vector<std::vector<uint8_t>>& frames) {
  const uint8_t runs = r.U8();
  if (!r.Ok()) return false;
  std::vector<uint8_t> last;
  for (int n = 0; n < runs; ++n) {
    const uint8_t length = r.U8();
    // The total is checked before the run is expanded, since a few bytes can stand for hundreds of
    // frames. WriteRuns never writes a zero length.
    if (!r.Ok() || length == 0 || frames.size() + length > kMaxFramesPerInputs) return false;
    std::vector<uint8_t> frame(static_cast<size_t>(width));
    for (uint8_t& b : frame) b = r.U8();
    if (!r.Ok()) return false;
    // The first byte of a frame holds flags and the rest hold actions, one byte a slot; a bit
    // outside the known masks refuses the whole message.
    if ((frame[0] & ~kFlagBits) != 0) return false;
    for (size_t i = 1; i < frame.size(); ++i) {
      if ((frame[i] & ~kActionBits) != 0) return false;
    }
    // WriteRuns would have joined these two into one run.
    if (n > 0 && frame == last) return false;
    frames.insert(frames.end(), length, frame);
    last = std::move(frame);
  }
  return true;
}

}  // namespace

// Ranges are not checked here: a value Decode would refuse is still written, and the receiver
// drops the message.
std::vector<uint8_t> Encode(const Message& m) {
  std::vector<uint8_t> out;
  LeWriter w(out);
  w.U8(static_cast<uint8_t>(m.kind));
  switch (m.kind) {
    case Kind::Hello:
    case Kind::Watch:
      w.U32(m.hello.protocol);
      PutBytes(w, std::vector<uint8_t>(m.hello.gameVersion.begin(), m.hello.gameVersion.end()));
      w.U64(m.hello.dataHash);
      break;
    case Kind::Welcome:
    case Kind::Refuse:
      w.U8(m.number);
      break;
    case Kind::Claim:
      w.U8(m.number);
      for (uint8_t c : m.lobby.character) w.U8(c);
      break;
    case Kind::Stop:
      w.U8(m.number);
      w.U32(m.frame);
      break;
    case Kind::Lobby:
      w.U8(m.lobby.mode);
      for (uint8_t o : m.lobby.owner) w.U8(o);
      for (uint8_t c : m.lobby.character) w.U8(c);
      w.U8(m.lobby.machines);
      for (uint8_t c : m.lobby.computer) w.U8(c);
      w.U8(m.lobby.arena);
      w.U8(m.lobby.roundsToWin);
      break;
    case Kind::Start:
      w.U64(m.start.clockSeed);
      for (uint8_t o : m.start.owner) w.U8(o);
      w.U8(m.start.machines);
      PutBytes(w, m.start.state);
      break;
    case Kind::Inputs:
      w.U8(m.inputs.machine);
      w.U8(m.inputs.slots);
      w.U32(m.inputs.first);
      w.U8(m.inputs.ackMask);
      // Only the machines in ackMask have an ack on the wire: a mask of 5 (binary 101) writes
      // ack[0] and ack[2], 8 bytes in all.
      for (int k = 0; k < kMachines; ++k) {
        if ((m.inputs.ackMask >> k) & 1) w.U32(m.inputs.ack[static_cast<size_t>(k)]);
      }
      // The width of a frame is not sent. The reader works it out from `slots`, so each frame must
      // hold one flag byte and one byte for each slot set there.
      WriteRuns(w, m.inputs.frames);
      break;
    case Kind::Hash:
      w.U8(m.hash.machine);
      w.U32(m.hash.frame);
      w.U64(m.hash.hash);
      w.U8(m.hash.end);
      break;
    case Kind::Gone:
      w.U8(m.gone.machine);
      w.U32(m.gone.frame);
      break;
    case Kind::Frames:
      w.U32(m.frames.first);
      w.U16(static_cast<uint16_t>(m.frames.frames.size()));
      for (const WatchFrame& f : m.frames.frames) w.Bytes(f.data(), f.size());
      break;
    case Kind::Watched:
      w.U32(m.frame);
      break;
  }
  return out;
}

std::optional<Message> Decode(const uint8_t* bytes, size_t size) {
  LeReader r(bytes, size);
  Message m;
  const uint8_t kind = r.U8();
  if (!r.Ok()) return std::nullopt;
  m.kind = static_cast<Kind>(kind);
  // Every field is read, then the ranges checked: a read past the end leaves the reader failed.
  bool ok = true;
  switch (m.kind) {
    case Kind::Hello:
    case Kind::Watch: {
      std::vector<uint8_t> version;
      m.hello.protocol = r.U32();
      ok = GetBytes(r, version, kMaxVersionBytes);
      m.hello.dataHash = r.U64();
      m.hello.gameVersion.assign(version.begin(), version.end());
      break;
    }
    case Kind::Welcome:
      m.number = r.U8();
      // Number 0 is the host's own, so a joining player gets 1 or more; a watcher gets
      // kWatcherNumber instead.
      ok = (m.number >= 1 && m.number < kMachines) || m.number == kWatcherNumber;
      break;
    case Kind::Refuse:
      m.number = r.U8();
      ok = m.number >= 1 && m.number <= kLastRefuseReason;
      break;
    case Kind::Claim:
      m.number = r.U8();
      ok = m.number < (1 << kPlayerSlots);
      for (uint8_t& c : m.lobby.character) c = r.U8();
      break;
    case Kind::Stop:
      m.number = r.U8();
      m.frame = r.U32();
      ok = m.number >= 1 && m.number <= kLastStopReason;
      break;
    case Kind::Lobby:
      m.lobby.mode = r.U8();
      // A bad mode skips the owners, and the fields after it are then read from the wrong place;
      // that does no harm, as `ok` stays false to the end.
      ok = m.lobby.mode < kModeCount && ReadOwners(r, m.lobby.owner);
      for (uint8_t& c : m.lobby.character) c = r.U8();
      m.lobby.machines = r.U8();
      ok = ok && m.lobby.machines < (1 << kMachines);
      for (uint8_t& c : m.lobby.computer) {
        c = r.U8();
        ok = ok && c <= kMaxComputerLevel;
      }
      m.lobby.arena = r.U8();
      m.lobby.roundsToWin = r.U8();
      ok = ok && m.lobby.roundsToWin >= 1;
      break;
    case Kind::Start:
      m.start.clockSeed = r.U64();
      ok = ReadOwners(r, m.start.owner);
      m.start.machines = r.U8();
      // Bit 0 is the host, which has to be among the machines that play.
      ok = ok && (m.start.machines & 1) && m.start.machines < (1 << kMachines) &&
           GetBytes(r, m.start.state, kMaxStateBytes);
      break;
    case Kind::Inputs: {
      m.inputs.machine = r.U8();
      m.inputs.slots = r.U8();
      m.inputs.first = r.U32();
      m.inputs.ackMask = r.U8();
      // Both masks are checked before use, because they decide how many acks follow and how wide a
      // frame is.
      ok = m.inputs.machine < kMachines && m.inputs.slots < (1 << kPlayerSlots) &&
           m.inputs.ackMask < (1 << kMachines);
      for (int k = 0; ok && k < kMachines; ++k) {
        if ((m.inputs.ackMask >> k) & 1) m.inputs.ack[static_cast<size_t>(k)] = r.U32();
      }
      // With slots 5 (binary 101) two slots are set, so each frame is 3 bytes: the flags, then two
      // actions.
      ok = ok && r.Ok() && ReadRuns(r, 1 + std::popcount(m.inputs.slots), m.inputs.frames);
      break;
    }
    case Kind::Hash:
      m.hash.machine = r.U8();
      m.hash.frame = r.U32();
      m.hash.hash = r.U64();
      m.hash.end = r.U8();
      ok = m.hash.machine < kMachines && m.hash.end <= 1;
      break;
    case Kind::Gone:
      m.gone.machine = r.U8();
      m.gone.frame = r.U32();
      // The host is never reported gone this way; a peer learns of that from a Stop or a lost
      // connection.
      ok = m.gone.machine >= 1 && m.gone.machine < kMachines;
      break;
    case Kind::Frames: {
      m.frames.first = r.U32();
      const uint16_t count = r.U16();
      ok = r.Ok() && count >= 1 && count <= kMaxWatchFramesPerMessage;
      for (uint16_t n = 0; ok && n < count; ++n) {
        WatchFrame f{};
        for (uint8_t& b : f) b = r.U8();
        // A watch frame has a fixed layout: flags, one action byte for each player slot, then a
        // mask of slots.
        ok = r.Ok() && (f[0] & ~kFlagBits) == 0 && f[1 + kPlayerSlots] < (1 << kPlayerSlots);
        for (int p = 0; ok && p < kPlayerSlots; ++p) ok = (f[1 + p] & ~kActionBits) == 0;
        m.frames.frames.push_back(f);
      }
      break;
    }
    case Kind::Watched:
      m.frame = r.U32();
      break;
    default:
      return std::nullopt;
  }
  // Leftover bytes are refused as well: a Watched message is 5 bytes, so one of 6 gives nullopt.
  if (!ok || !r.AtEnd()) return std::nullopt;
  return m;
}

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Hello:
      return "hello";
    case Kind::Welcome:
      return "welcome";
    case Kind::Refuse:
      return "refuse";
    case Kind::Claim:
      return "claim";
    case Kind::Lobby:
      return "lobby";
    case Kind::Start:
      return "start";
    case Kind::Inputs:
      return "inputs";
    case Kind::Hash:
      return "hash";
    case Kind::Gone:
      return "gone";
    case Kind::Stop:
      return "stop";
    case Kind::Watch:
      return "watch";
    case Kind::Frames:
      return "frames";
    case Kind::Watched:
      return "watched";
  }
  // Reached by a value that matches no Kind, which a cast from a raw byte can produce.
  return "?";
}

}  // namespace vt::net
