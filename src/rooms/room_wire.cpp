/*
 * Turns a Message into the bytes of one packet and reads such bytes back, with one reader for each
 * direction, so a kind sent the wrong way is refused as unknown. Packets carry no field names or
 * lengths, so Encode and the readers must keep the same field order. The readers pull fields from
 * one LeReader through the Take helpers and stop at the first bad one with Malformed. Unless the
 * version differs, they end by checking that the packet is used up.
 */
#include "rooms/room_wire.h"

#include "engine/le_bytes.h"
#include "engine/text_catalogue.h"
#include "rooms/room_code.h"

namespace vt::rooms {
namespace {

void PutEndpoint(LeWriter& w, const Endpoint& e) {
  w.U32(e.ipv4);
  w.U16(e.port);
}

Endpoint TakeEndpoint(LeReader& r) {
  Endpoint e;
  e.ipv4 = r.U32();
  e.port = r.U16();
  return e;
}

Failure Malformed(const char* what) {
  return Fail(RefusalFailure(Refusal::BadPacket).message, std::string("malformed: ") + what);
}

// The range is checked before the cast, so a byte of 2 is refused and role stays as it was.
bool TakeRole(LeReader& r, Role& role) {
  const uint8_t v = r.U8();
  if (v > static_cast<uint8_t>(Role::Spectator)) return false;
  role = static_cast<Role>(v);
  return true;
}

// No length stands before a code: exactly five bytes are taken, and they must also pass IsCode.
// With fewer bytes left, Take gives null and code is untouched.
bool TakeCode(LeReader& r, std::string& code) {
  const uint8_t* p = r.Take(kCodeLength);
  if (!p) return false;
  code.assign(p, p + kCodeLength);
  return IsCode(code);
}

// Accepts 0 to 7. Ok is asked as well, because the value of a failed read could pass for a member
// number.
bool TakeMember(LeReader& r, uint8_t& member) {
  member = r.U8();
  return r.Ok() && member < kMaxMembers;
}

// The rest of the packet as a payload: at least one byte, at most kMaxRelayPayload.
bool TakePayload(LeReader& r, std::span<const uint8_t> bytes, std::span<const uint8_t>& out) {
  const size_t n = r.Left();
  if (n == 0 || n > kMaxRelayPayload) return false;
  // The reader was built over these same bytes, so its position is the payload's offset here.
  out = bytes.subspan(r.Pos(), n);
  // Moves the reader past the payload; otherwise the caller's AtEnd test would refuse the packet.
  r.Take(n);
  return true;
}

}  // namespace

std::string ToString(const Endpoint& e) {
  return std::to_string(e.ipv4 >> 24) + "." + std::to_string((e.ipv4 >> 16) & 255) + "." +
         std::to_string((e.ipv4 >> 8) & 255) + "." + std::to_string(e.ipv4 & 255) + ":" +
         std::to_string(e.port);
}

std::vector<uint8_t> Encode(const Message& m) {
  std::vector<uint8_t> out;
  // Sixteen covers the longest message without a payload, Joined or Arrived: kind 1, member 1,
  // role 1, endpoint 6 and word 4 make 13 bytes.
  out.reserve(16 + m.payload.size());
  LeWriter w(out);
  w.U8(static_cast<uint8_t>(m.kind));
  switch (m.kind) {
    case Kind::Open:
      w.U8(m.version);
      break;
    case Kind::Join:
      w.U8(m.version);
      w.Bytes(m.code);
      w.U8(static_cast<uint8_t>(m.role));
      break;
    case Kind::Relay:
    case Kind::Relayed:
      w.U8(m.member);
      w.Bytes(m.payload.data(), m.payload.size());
      break;
    case Kind::Opened:
      w.Bytes(m.code);
      break;
    case Kind::Joined:
    case Kind::Arrived:
      w.U8(m.member);
      w.U8(static_cast<uint8_t>(m.role));
      PutEndpoint(w, m.endpoint);
      w.U32(m.word);
      break;
    case Kind::Left:
      w.U8(m.member);
      break;
    case Kind::Refused:
    case Kind::Closed:
      w.U8(static_cast<uint8_t>(m.refusal));
      break;
  }
  return out;
}

Outcome<Message> ReadToServer(std::span<const uint8_t> bytes) {
  LeReader r(bytes.data(), bytes.size());
  Message m;
  // Kind has a fixed uint8_t base, so any byte may be cast; values without a case here fall to
  // default.
  m.kind = static_cast<Kind>(r.U8());
  if (!r.Ok()) return Malformed("empty packet");
  switch (m.kind) {
    case Kind::Open:
      m.version = r.U8();
      if (r.Ok() && m.version != kWireVersion) return m;  // refused by its version, not read on
      break;
    case Kind::Join:
      m.version = r.U8();
      // Another version comes back as a success with code and role still at their defaults, so the
      // caller must compare the version before using them.
      if (r.Ok() && m.version != kWireVersion) return m;
      if (!TakeCode(r, m.code)) return Malformed("join without a code");
      if (!TakeRole(r, m.role)) return Malformed("join with an unknown role");
      break;
    case Kind::Relay:
      if (!TakeMember(r, m.member)) return Malformed("relay to no member");
      if (!TakePayload(r, bytes, m.payload)) return Malformed("relay payload size");
      break;
    default:
      return Malformed("unknown kind");
  }
  if (!r.AtEnd()) return Malformed("bytes left over or missing");
  return m;
}

Outcome<Message> ReadFromServer(std::span<const uint8_t> bytes) {
  LeReader r(bytes.data(), bytes.size());
  Message m;
  m.kind = static_cast<Kind>(r.U8());
  if (!r.Ok()) return Malformed("empty packet");
  switch (m.kind) {
    case Kind::Opened:
      if (!TakeCode(r, m.code)) return Malformed("opened without a code");
      break;
    case Kind::Joined:
    case Kind::Arrived:
      // Member 0 is the host and not a newcomer, so zero is refused here, though TakeMember lets
      // it through for Relayed and Left.
      if (!TakeMember(r, m.member) || m.member == 0) return Malformed("member number");
      if (!TakeRole(r, m.role)) return Malformed("unknown role");
      m.endpoint = TakeEndpoint(r);
      m.word = r.U32();
      break;
    case Kind::Relayed:
      if (!TakeMember(r, m.member)) return Malformed("relayed from no member");
      if (!TakePayload(r, bytes, m.payload)) return Malformed("relayed payload size");
      break;
    case Kind::Left:
      if (!TakeMember(r, m.member)) return Malformed("left: no member");
      break;
    case Kind::Refused:
    case Kind::Closed: {
      const uint8_t v = r.U8();
      // Checked before the cast. A new Refusal value needs kLastRefusal raised too, or this reader
      // rejects it as malformed.
      if (v == 0 || v > kLastRefusal) return Malformed("unknown refusal");
      m.refusal = static_cast<Refusal>(v);
      break;
    }
    default:
      return Malformed("unknown kind");
  }
  if (!r.AtEnd()) return Malformed("bytes left over or missing");
  return m;
}

Failure RefusalFailure(Refusal r) {
  switch (r) {
    case Refusal::BadPacket:
      return Fail(Tr("Сервер комнат не понял запрос."), "malformed packet");
    case Refusal::Version:
      return Fail(Tr("Сервер комнат не подходит к этой версии игры."), "wire version differs");
    case Refusal::WrongCode:
      return Fail(Tr("Комнаты с таким кодом нет: проверьте код."), "no room of that code");
    case Refusal::Expired:
      return Fail(Tr("Эта комната уже закрыта."), "the room of that code is closed or expired");
    case Refusal::RoomFull:
      return Fail(Tr("В комнате больше нет мест."), "the room is full");
    case Refusal::TooManyRooms:
      return Fail(Tr("С вашего адреса открыто слишком много комнат."),
                  "too many rooms (of the server, or of the address)");
    case Refusal::ServerFull:
      return Fail(Tr("Сервер комнат переполнен: попробуйте позже."), "the server is full");
    case Refusal::TooFast:
      return Fail(Tr("Слишком много попыток: подождите минуту."),
                  "too many wrong codes or packets");
    case Refusal::AlreadyInRoom:
      return Fail(Tr("Эта машина уже в комнате."), "already in a room");
    case Refusal::HostLeft:
      return Fail(Tr("Хозяин комнаты вышел: комната закрыта."), "the room's host left");
  }
  return Fail(Tr("Сервер комнат отказал."), "unknown refusal");
}

}  // namespace vt::rooms
