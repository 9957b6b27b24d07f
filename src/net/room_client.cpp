/*
 * Keeps one machine in a room: a single ENet socket carries the connection to the room server and
 * the direct connections tried with other members. Start begins the server connection, and from
 * then on Poll drives everything: it looks at the timers, hands each network event to Take, and
 * gives the caller the queued events one at a time. Server messages pass through FromServer, which
 * sets this machine's number before Meet uses it to pick its part in a direct connection. Each
 * member's bytes go directly once such a connection is chosen, and through the server otherwise.
 */
#include "net/room_client.h"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/text_catalogue.h"
#include "net/enet_link.h"

namespace vt::net {
namespace {

using rooms::Kind;
using rooms::Message;

// A member silent this long on a direct connection is gone from it.
constexpr enet_uint32 kSilenceMs = 5000;
// The server's connection, and for each other member one started and one accepted.
constexpr size_t kConnections = 1 + 2 * rooms::kMaxMembers;

// ENet wants the address in network byte order but the port in the machine's own, so just the
// address is swapped: 0x7F000001 must lie in memory as 7F 00 00 01.
ENetAddress AddressOf(const rooms::Endpoint& e) {
  ENetAddress a{};
  a.host = htonl(e.ipv4);
  a.port = e.port;
  return a;
}

// ENet drops unsequenced packets when the round trip wavers; the game repeats its inputs
// itself, and would rather have them all.
void KeepEverything(ENetPeer* p) {
  // With a deceleration of 0, a worse round trip cannot lower the share of unreliable packets
  // sent.
  enet_peer_throttle_configure(p, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
}

Failure ServerSilent() {
  return Fail(Tr("Сервер комнат не отвечает."), "the room server did not answer");
}

}  // namespace

// Splits at the last colon: "host:5000" gives host and 5000. Without a colon the whole text is the
// host and the port keeps the default of ServerAddress.
Outcome<ServerAddress> ParseServerAddress(const std::string& text) {
  ServerAddress s;
  const size_t colon = text.rfind(':');
  s.host = text.substr(0, colon);
  if (colon != std::string::npos) {
    const std::string port = text.substr(colon + 1);
    char* end = nullptr;
    const long v = std::strtol(port.c_str(), &end, 10);
    // "host:" fails on the empty port and "host:80x" on the character left at end; a number too
    // long for strtol comes back as the largest or smallest long and fails the range.
    if (port.empty() || *end || v < 1 || v > 65535)
      return Fail(Tr("Порт сервера — число от 1 до 65535."), "bad port in '" + text + "'");
    s.port = static_cast<uint16_t>(v);
  }
  if (s.host.empty())
    return Fail(Tr("Не указан адрес сервера комнат."), "no host in '" + text + "'");
  return s;
}

RoomClient::RoomClient(Settings s) : settings_(s) {}

// The connections belong to the host, so they are closed before it is destroyed. A member's direct
// pointer repeats out or in and needs no closing of its own.
RoomClient::~RoomClient() {
  if (!host_) return;
  if (server_) enet_peer_disconnect_now(server_, 0);
  for (Other& o : others_) {
    if (o.out) enet_peer_disconnect_now(o.out, 0);
    if (o.in) enet_peer_disconnect_now(o.in, 0);
  }
  enet_host_flush(host_);
  enet_host_destroy(host_);
}

// A steady clock, so that setting the system time neither cuts a wait short nor stretches it.
uint64_t RoomClient::NowMs() const {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

Outcome<std::unique_ptr<RoomClient>> RoomClient::Open(const ServerAddress& server, Settings s) {
  Message m;
  m.kind = Kind::Open;
  return Start(server, rooms::Encode(m), s);
}

Outcome<std::unique_ptr<RoomClient>> RoomClient::Join(const ServerAddress& server,
                                                      const std::string& code, rooms::Role role,
                                                      Settings s) {
  Message m;
  m.kind = Kind::Join;
  m.code = code;
  m.role = role;
  return Start(server, rooms::Encode(m), s);
}

// Returns with the connection begun, not made: success here says nothing of the server's answer,
// which comes through Poll as Ready or Closed. On a failed step the half-built client's destructor
// frees what was created.
Outcome<std::unique_ptr<RoomClient>> RoomClient::Start(const ServerAddress& server,
                                                       std::vector<uint8_t> request, Settings s) {
  if (!EnetStarted()) return Fail(Tr("Сеть не запустилась."), "ENet could not start");
  ENetAddress to{};
  // A numeric address is tried first, which spares it a name lookup; the lookup may block.
  if (enet_address_set_host_ip(&to, server.host.c_str()) != 0 &&
      enet_address_set_host(&to, server.host.c_str()) != 0)
    return Fail(Tr("Нет такого сервера комнат: ") + server.host, "no such address: " + server.host);
  to.port = server.port;
  std::unique_ptr<RoomClient> c(new RoomClient(s));
  c->host_ = enet_host_create(nullptr, kConnections, 1, 0, 0);
  if (!c->host_) return Fail(Tr("Сеть не запустилась."), "no socket for the room server");
  c->server_ = enet_host_connect(c->host_, &to, 1, 0);
  if (!c->server_) return Fail(Tr("Сеть не запустилась."), "cannot connect to " + server.host);
  // The 0 keeps ENet's own limit; with equal minimum and maximum, data unacknowledged for
  // kSilenceMs ends the connection.
  enet_peer_timeout(c->server_, 0, kSilenceMs, kSilenceMs);
  // Kept until the connection is made, when Take sends it.
  c->request_ = std::move(request);
  c->startMs_ = c->NowMs();
  return c;
}

// Events already queued are handed out before the network is looked at again. With nothing
// arriving, a wait of 120 ms is served as about 50, 50 and 20; a wait of 0 still looks once.
bool RoomClient::Poll(Event& e, uint32_t waitMs) {
  const uint64_t until = NowMs() + waitMs;
  while (events_.empty() && host_) {
    Timers();
    if (!events_.empty()) break;
    const uint64_t now = NowMs();
    ENetEvent ev;
    // Short waits, so that the timers are looked at while nothing comes.
    const uint32_t wait =
        now >= until ? 0 : static_cast<uint32_t>(std::min<uint64_t>(until - now, 50));
    const int got = enet_host_service(host_, &ev, wait);
    if (got > 0) Take(ev);
    // The deadline counts only when nothing came: packets already waiting are still taken, since
    // one may yield no event for the caller.
    if (got <= 0 && NowMs() >= until) break;
  }
  if (events_.empty()) return false;
  e = std::move(events_.front());
  events_.pop_front();
  return true;
}

// A member's way leaves Trying once, here, in Take or in Meet, and that change queues its one
// Connected. A direct connection made after the change to Relayed does not switch the way back.
void RoomClient::Timers() {
  const uint64_t now = NowMs();
  if (!serverUp_ && !closed_ && now - startMs_ >= settings_.serverWaitMs) Close(ServerSilent());
  for (int m = 0; m < rooms::kMaxMembers; ++m) {
    Other& o = others_[m];
    if (o.present && o.way == Way::Trying && now - o.sinceMs >= settings_.directWaitMs) {
      o.way = Way::Relayed;
      events_.push_back({Event::Type::Connected, m, {}, {}});
    }
  }
}

int RoomClient::MemberOf(const ENetPeer* p) const {
  for (int m = 0; m < rooms::kMaxMembers; ++m)
    if (others_[m].present && (others_[m].out == p || others_[m].in == p)) return m;
  return -1;
}

void RoomClient::Take(const ENetEvent& ev) {
  if (ev.peer == server_) {
    if (ev.type == ENET_EVENT_TYPE_CONNECT) {
      serverUp_ = true;
      enet_peer_send(
          server_, 0,
          enet_packet_create(request_.data(), request_.size(), ENET_PACKET_FLAG_RELIABLE));
    } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      // The span points into the packet, so the packet must outlive the call.
      FromServer({ev.packet->data, ev.packet->dataLength});
      enet_packet_destroy(ev.packet);
    } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
      // ENet may reuse this peer for another connection; the null keeps later sends and the
      // destructor off it.
      server_ = nullptr;
      Close(serverUp_ ? Fail(Tr("Связь с сервером комнат потеряна."), "the room server is gone")
                      : ServerSilent());
    }
    return;
  }
  if (ev.type == ENET_EVENT_TYPE_CONNECT) {
    int m = MemberOf(ev.peer);
    if (m >= 0) {  // the connection this machine started is made
      Other& o = others_[m];
      // One of the two attempts serves both ends: the host's outgoing connection is the newcomer's
      // incoming one. A newcomer therefore does nothing when its own attempt succeeds.
      if (member_ == 0 && o.way == Way::Trying) {
        enet_peer_timeout(ev.peer, 0, kSilenceMs, kSilenceMs);
        KeepEverything(ev.peer);
        o.way = Way::Direct;
        o.direct = ev.peer;
        events_.push_back({Event::Type::Connected, m, {}, {}});
      }
      return;
    }
    // Started by another: the host's carries the word, a newcomer's its complement (it only
    // opens the newcomer's router toward the host, which has no use for it).
    for (m = 0; m < rooms::kMaxMembers; ++m) {
      Other& o = others_[m];
      if (!o.present) continue;
      if (member_ != 0 && m == 0 && ev.data == o.word && !o.in) {
        enet_peer_timeout(ev.peer, 0, kSilenceMs, kSilenceMs);
        KeepEverything(ev.peer);
        o.in = ev.peer;
        // If the direct wait has already run out, the connection is kept and can receive, but
        // sends stay with the server.
        if (o.way == Way::Trying) {
          o.way = Way::Direct;
          o.direct = ev.peer;
          events_.push_back({Event::Type::Connected, m, {}, {}});
        }
        return;
      }
    }
    // Before the server's answer there is no word to compare with, so the connection is set aside
    // for Meet to judge; when every place is taken it is closed below.
    if (member_ < 0 && !closed_) {
      for (Early& e : early_) {
        if (e.peer) continue;
        e = {ev.peer, ev.data};
        return;
      }
    }
    enet_peer_disconnect_now(ev.peer, 0);  // a stranger, or a newcomer's opening
    return;
  }
  const int m = MemberOf(ev.peer);
  if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
    // Bytes count from either of the member's connections, whichever way is used for sending. They
    // are copied into the event before the packet is destroyed.
    if (m >= 0)
      events_.push_back({Event::Type::Received,
                         m,
                         {ev.packet->data, ev.packet->data + ev.packet->dataLength},
                         {}});
    enet_packet_destroy(ev.packet);
    return;
  }
  if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
    // Otherwise Meet could later adopt a connection that is already gone.
    for (Early& e : early_)
      if (e.peer == ev.peer) e = Early{};
  }
  if (ev.type == ENET_EVENT_TYPE_DISCONNECT && m >= 0) {
    Other& o = others_[m];
    if (o.out == ev.peer) o.out = nullptr;
    if (o.in == ev.peer) o.in = nullptr;
    // A direct way lost goes on through the server; the server says when a member has left.
    if (o.direct == ev.peer) {
      // No event is queued: to the caller the member is still connected.
      o.direct = nullptr;
      o.way = Way::Relayed;
    }
  }
}

// A message that cannot be read closes the room for the caller, just as a refusal does.
void RoomClient::FromServer(std::span<const uint8_t> bytes) {
  Outcome<Message> read = rooms::ReadFromServer(bytes);
  if (!read) {
    Close(read.Failure());
    return;
  }
  const Message& m = *read;
  switch (m.kind) {
    case Kind::Opened:
      code_ = m.code;
      member_ = 0;
      events_.push_back({Event::Type::Ready, 0, {}, {}});
      break;
    case Kind::Joined:
      member_ = m.member;
      // Queued before Meet, which may queue Connected at once: the caller learns its own number
      // first.
      events_.push_back({Event::Type::Ready, m.member, {}, {}});
      Meet(0, m);
      break;
    case Kind::Arrived:
      // Members other than the host meet member 0 alone, so direct connections run between the
      // host and each newcomer.
      if (member_ == 0) Meet(m.member, m);
      break;
    case Kind::Relayed:
      if (others_[m.member].present)
        events_.push_back(
            {Event::Type::Received, m.member, {m.payload.begin(), m.payload.end()}, {}});
      break;
    case Kind::Left:
      // Forget clears present, so a repeated Left queues no second Disconnected.
      if (others_[m.member].present) {
        Forget(m.member);
        events_.push_back({Event::Type::Disconnected, m.member, {}, {}});
      }
      break;
    case Kind::Refused:
    case Kind::Closed:
      Close(rooms::RefusalFailure(m.refusal));
      break;
    default:
      break;
  }
}

// Starts a member afresh, first dropping the connections of whoever held the number before.
// member_ must be set by now, as it decides which end this is.
void RoomClient::Meet(int member, const Message& m) {
  Forget(member);
  Other& o = others_[member];
  o.present = true;
  o.sinceMs = NowMs();
  o.at = m.endpoint;
  o.word = m.word;
  o.way = Way::Trying;
  // The host's connection, come before the server's answer: taken now; the others closed
  // (docs/quirks.md).
  for (Early& e : early_) {
    if (!e.peer) continue;
    if (settings_.tryDirect && member_ != 0 && member == 0 && e.word == m.word && !o.in) {
      enet_peer_timeout(e.peer, 0, kSilenceMs, kSilenceMs);
      KeepEverything(e.peer);
      o.in = o.direct = e.peer;
      o.way = Way::Direct;
      events_.push_back({Event::Type::Connected, member, {}, {}});
    } else {
      enet_peer_disconnect_now(e.peer, 0);
    }
    e = Early{};
  }
  // Without direct attempts the member is usable at once, with no wait for the timer.
  if (!settings_.tryDirect) {
    o.way = Way::Relayed;
    events_.push_back({Event::Type::Connected, member, {}, {}});
    return;
  }
  const ENetAddress to = AddressOf(m.endpoint);
  // Both ends connect at once from the socket the server knows: each one's router then lets
  // the other's packets in.
  o.out = enet_host_connect(host_, &to, 1, member_ == 0 ? m.word : ~m.word);
  // If ENet has no connection free, out stays null; the way is then settled by the host's incoming
  // connection or by Timers.
  if (o.out) enet_peer_timeout(o.out, 0, kSilenceMs, kSilenceMs);
}

// Closing this way raises no ENet event here, so a caller that must report the loss queues
// Disconnected itself.
void RoomClient::Forget(int member) {
  Other& o = others_[member];
  if (o.out) enet_peer_disconnect_now(o.out, 0);
  if (o.in) enet_peer_disconnect_now(o.in, 0);
  o = Other{};
}

// The first reason stands and later ones are dropped, so one Closed is queued, behind the events
// before it. The socket stays open until the destructor.
void RoomClient::Close(Failure why) {
  if (closed_) return;
  closed_ = true;
  Event e;
  e.type = Event::Type::Closed;
  e.failure = std::move(why);
  events_.push_back(std::move(e));
}

// While a direct way is still being tried, bytes already go through the server. Bytes for an
// absent member are dropped silently.
void RoomClient::SendTo(int member, std::span<const uint8_t> bytes, bool reliable) {
  if (member < 0 || member >= rooms::kMaxMembers || !others_[member].present) return;
  const enet_uint32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
  const Other& o = others_[member];
  if (o.way == Way::Direct && o.direct) {
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), flags);
    // ENet owns the packet once the send succeeds; after a failure it is still ours to free. A
    // failed direct send is not repeated through the server.
    if (p && enet_peer_send(o.direct, 0, p) != 0) enet_packet_destroy(p);
    return;
  }
  if (!server_ || bytes.empty() || bytes.size() > rooms::kMaxRelayPayload) return;
  // Created without data so that the head and the payload are written straight into the packet,
  // with no buffer between.
  ENetPacket* p = enet_packet_create(nullptr, rooms::kRelayHead + bytes.size(), flags);
  if (!p) return;
  p->data[0] = static_cast<uint8_t>(Kind::Relay);
  p->data[1] = static_cast<uint8_t>(member);
  std::memcpy(p->data + rooms::kRelayHead, bytes.data(), bytes.size());
  if (enet_peer_send(server_, 0, p) != 0) enet_packet_destroy(p);
}

void RoomClient::Send(int member, std::span<const uint8_t> bytes) {
  SendTo(member, bytes, true);
}

void RoomClient::SendUnreliable(int member, std::span<const uint8_t> bytes) {
  SendTo(member, bytes, false);
}

// Sends what is queued now instead of at the next Poll.
void RoomClient::Flush() {
  if (host_) enet_host_flush(host_);
}

RoomClient::Way RoomClient::WayTo(int member) const {
  if (member < 0 || member >= rooms::kMaxMembers) return Way::Trying;
  return others_[member].way;
}

// For a relayed member this measures the leg to the server alone, not the one from there to the
// member.
uint32_t RoomClient::RoundTripMs(int member) const {
  if (member < 0 || member >= rooms::kMaxMembers) return 0;
  const Other& o = others_[member];
  if (o.way == Way::Direct && o.direct) return o.direct->roundTripTime;
  return server_ ? server_->roundTripTime : 0;
}

// Nothing may be left unsent or sent reliably and unacknowledged. For a relayed member that means
// the server has it, not the member, and bytes relayed to others count too. Without a connection
// the answer is true, so a caller waiting on it does not wait forever.
bool RoomClient::Delivered(int member) const {
  if (member < 0 || member >= rooms::kMaxMembers) return true;
  const Other& o = others_[member];
  const ENetPeer* p = o.way == Way::Direct && o.direct ? o.direct : server_;
  if (!p) return true;
  return enet_list_empty(&p->outgoingCommands) && enet_list_empty(&p->sentReliableCommands);
}

// The server's and the direct connections' traffic together, since they share the socket.
uint64_t RoomClient::BytesSent() const {
  return host_ ? host_->totalSentData : 0;
}

uint64_t RoomClient::BytesReceived() const {
  return host_ ? host_->totalReceivedData : 0;
}

uint16_t RoomClient::Port() const {
  return host_ ? host_->address.port : 0;
}

}  // namespace vt::net
