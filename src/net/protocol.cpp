#include "net/protocol.h"

#include <bit>

namespace vt::net {
namespace {

class Writer {
 public:
  void U8(uint8_t v) { out.push_back(v); }
  void U32(uint32_t v) { Le(v, 4); }
  void U64(uint64_t v) { Le(v, 8); }
  void Bytes(const std::vector<uint8_t>& b) {
    U32(static_cast<uint32_t>(b.size()));
    out.insert(out.end(), b.begin(), b.end());
  }
  std::vector<uint8_t> out;

 private:
  void Le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
};

class Reader {
 public:
  Reader(const uint8_t* b, size_t n) : b_(b), n_(n) {}
  bool U8(uint8_t& v) {
    if (pos_ + 1 > n_) return false;
    v = b_[pos_++];
    return true;
  }
  bool U32(uint32_t& v) {
    uint64_t w = 0;
    if (!Le(w, 4)) return false;
    v = static_cast<uint32_t>(w);
    return true;
  }
  bool U64(uint64_t& v) { return Le(v, 8); }
  bool Bytes(std::vector<uint8_t>& v, size_t limit) {
    uint32_t size = 0;
    if (!U32(size) || size > limit || size > n_ - pos_) return false;
    v.assign(b_ + pos_, b_ + pos_ + size);
    pos_ += size;
    return true;
  }
  bool AtEnd() const { return pos_ == n_; }

 private:
  bool Le(uint64_t& v, int n) {
    if (n_ - pos_ < static_cast<size_t>(n)) return false;
    v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(b_[pos_++]) << (8 * i);
    return true;
  }
  const uint8_t* b_;
  size_t n_;
  size_t pos_ = 0;
};

bool OwnersValid(const std::array<uint8_t, kSlots>& owner) {
  for (uint8_t o : owner) {
    if (o != kNoOwner && o >= kMachines) return false;
  }
  return true;
}

bool ReadOwners(Reader& r, std::array<uint8_t, kSlots>& owner) {
  for (uint8_t& o : owner) {
    if (!r.U8(o)) return false;
  }
  return OwnersValid(owner);
}

// Frames as runs of equal ones: inputs change seldom, and every message repeats those the
// receiver still lacks.
void WriteRuns(Writer& w, const std::vector<std::vector<uint8_t>>& frames) {
  std::vector<std::pair<uint8_t, size_t>> runs;  // length, first frame
  for (size_t f = 0; f < frames.size(); ++f) {
    if (!runs.empty() && frames[f] == frames[runs.back().second] && runs.back().first < 255) {
      ++runs.back().first;
    } else {
      runs.emplace_back(1, f);
    }
  }
  w.U8(static_cast<uint8_t>(runs.size()));
  for (const auto& [length, f] : runs) {
    w.U8(length);
    for (uint8_t b : frames[f]) w.U8(b);
  }
}

// Reads what WriteRuns wrote, and only that: runs of one frame or more, no two alike in a
// row (so the bytes read back as written), at most kMaxFramesPerInputs frames.
bool ReadRuns(Reader& r, int width, std::vector<std::vector<uint8_t>>& frames) {
  uint8_t runs = 0;
  if (!r.U8(runs)) return false;
  std::vector<uint8_t> last;
  for (int n = 0; n < runs; ++n) {
    uint8_t length = 0;
    if (!r.U8(length) || length == 0 || frames.size() + length > kMaxFramesPerInputs) return false;
    std::vector<uint8_t> frame(static_cast<size_t>(width));
    for (uint8_t& b : frame) {
      if (!r.U8(b)) return false;
    }
    if ((frame[0] & ~kFlagBits) != 0) return false;
    for (size_t i = 1; i < frame.size(); ++i) {
      if ((frame[i] & ~kActionBits) != 0) return false;
    }
    if (n > 0 && frame == last) return false;
    frames.insert(frames.end(), length, frame);
    last = std::move(frame);
  }
  return true;
}

}  // namespace

std::vector<uint8_t> Encode(const Message& m) {
  Writer w;
  w.U8(static_cast<uint8_t>(m.kind));
  switch (m.kind) {
    case Kind::Hello:
      w.U32(m.hello.protocol);
      w.Bytes(std::vector<uint8_t>(m.hello.gameVersion.begin(), m.hello.gameVersion.end()));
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
      w.Bytes(m.start.state);
      break;
    case Kind::Inputs:
      w.U8(m.inputs.machine);
      w.U8(m.inputs.slots);
      w.U32(m.inputs.first);
      w.U8(m.inputs.ackMask);
      for (int k = 0; k < kMachines; ++k) {
        if ((m.inputs.ackMask >> k) & 1) w.U32(m.inputs.ack[static_cast<size_t>(k)]);
      }
      WriteRuns(w, m.inputs.frames);
      break;
    case Kind::Hash:
      w.U8(m.hash.machine);
      w.U32(m.hash.frame);
      w.U64(m.hash.hash);
      break;
    case Kind::Gone:
      w.U8(m.gone.machine);
      w.U32(m.gone.frame);
      break;
  }
  return std::move(w.out);
}

std::optional<Message> Decode(const uint8_t* bytes, size_t size) {
  Reader r(bytes, size);
  Message m;
  uint8_t kind = 0;
  if (!r.U8(kind)) return std::nullopt;
  m.kind = static_cast<Kind>(kind);
  bool ok = false;
  switch (m.kind) {
    case Kind::Hello: {
      std::vector<uint8_t> version;
      ok = r.U32(m.hello.protocol) && r.Bytes(version, kMaxVersionBytes) && r.U64(m.hello.dataHash);
      m.hello.gameVersion.assign(version.begin(), version.end());
      break;
    }
    case Kind::Welcome:
      ok = r.U8(m.number) && m.number >= 1 && m.number < kMachines;
      break;
    case Kind::Refuse:
      ok = r.U8(m.number) && m.number >= 1 && m.number <= 4;
      break;
    case Kind::Claim:
      ok = r.U8(m.number) && m.number < (1 << kSlots);
      for (uint8_t& c : m.lobby.character) ok = ok && r.U8(c);
      break;
    case Kind::Stop:
      ok = r.U8(m.number) && r.U32(m.frame) && m.number >= 1 && m.number <= 4;
      break;
    case Kind::Lobby:
      // The modes: campaign, random, arcade, battle.
      ok = r.U8(m.lobby.mode) && m.lobby.mode <= 3 && ReadOwners(r, m.lobby.owner);
      for (uint8_t& c : m.lobby.character) ok = ok && r.U8(c);
      ok = ok && r.U8(m.lobby.machines) && m.lobby.machines < (1 << kMachines);
      for (uint8_t& c : m.lobby.computer) ok = ok && r.U8(c) && c <= kMaxComputerLevel;
      ok = ok && r.U8(m.lobby.arena) && r.U8(m.lobby.roundsToWin) && m.lobby.roundsToWin >= 1;
      break;
    case Kind::Start:
      ok = r.U64(m.start.clockSeed) && ReadOwners(r, m.start.owner) && r.U8(m.start.machines) &&
           (m.start.machines & 1) && m.start.machines < (1 << kMachines) &&
           r.Bytes(m.start.state, kMaxStateBytes);
      break;
    case Kind::Inputs: {
      ok = r.U8(m.inputs.machine) && m.inputs.machine < kMachines && r.U8(m.inputs.slots) &&
           m.inputs.slots < (1 << kSlots) && r.U32(m.inputs.first) && r.U8(m.inputs.ackMask) &&
           m.inputs.ackMask < (1 << kMachines);
      for (int k = 0; ok && k < kMachines; ++k) {
        if ((m.inputs.ackMask >> k) & 1) ok = r.U32(m.inputs.ack[static_cast<size_t>(k)]);
      }
      ok = ok && ReadRuns(r, 1 + std::popcount(m.inputs.slots), m.inputs.frames);
      break;
    }
    case Kind::Hash:
      ok = r.U8(m.hash.machine) && m.hash.machine < kMachines && r.U32(m.hash.frame) &&
           r.U64(m.hash.hash);
      break;
    case Kind::Gone:
      ok = r.U8(m.gone.machine) && m.gone.machine >= 1 && m.gone.machine < kMachines &&
           r.U32(m.gone.frame);
      break;
    default:
      return std::nullopt;
  }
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
  }
  return "?";
}

}  // namespace vt::net
