/*
 * Carries the Link interface over one ENet host, made by Listen for many peers or by Connect for a
 * single one. Peers are known outside by their index in the host's peer array, which PeerAt and
 * NumberOf translate to and from ENet's pointers. Sends are only queued: ENet puts them on the
 * wire when Poll services the host or Flush is called, so a link that is not polled regularly
 * neither receives nor keeps its connections alive.
 */
#include "net/enet_link.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <cstdlib>
#include <mutex>

#include "engine/text_catalogue.h"

namespace vt::net {
namespace {

// A peer that acknowledges nothing for this long is gone.
constexpr enet_uint32 kSilenceMs = 5000;

Failure NoEnet() {
  return Fail(Tr("Сеть недоступна."), "ENet could not start");
}

}  // namespace

// The first call's result is kept for good: a failed start is not tried again, and threads calling
// at the same time wait for that first attempt.
bool EnetStarted() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    ok = enet_initialize() == 0;
    // Registered only after a successful start, so the shutdown always has a start to match.
    if (ok) std::atexit(enet_deinitialize);
  });
  return ok;
}

Outcome<std::unique_ptr<Link>> EnetLink::Listen(uint16_t port, int peers) {
  if (!EnetStarted()) return NoEnet();
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  // With peers = 3 the host has four places. The other arguments ask for one channel and no
  // bandwidth limit in either direction.
  ENetHost* h = enet_host_create(&address, static_cast<size_t>(peers + 1), 1, 0, 0);
  if (!h) {
    return Fail(Tr("Порт ") + std::to_string(port) + Tr(" занят."),
                "port " + std::to_string(port) + " is taken or cannot be listened on");
  }
  // The constructor is private, so make_unique cannot reach it. Once host_ is set, the link's
  // destructor destroys the host.
  std::unique_ptr<EnetLink> link(new EnetLink);
  link->host_ = h;
  return std::unique_ptr<Link>(std::move(link));
}

Outcome<std::unique_ptr<Link>> EnetLink::Connect(const std::string& address, uint16_t port) {
  if (!EnetStarted()) return NoEnet();
  ENetAddress to{};
  // A numeric address is tried first, as it needs no name lookup. Only when that fails is the
  // resolver asked, and it may block for a while.
  if (enet_address_set_host_ip(&to, address.c_str()) != 0 &&
      enet_address_set_host(&to, address.c_str()) != 0) {
    return Fail(Tr("Адрес ") + address + Tr(" не найден."), "no such address: " + address);
  }
  to.port = port;
  ENetHost* h = enet_host_create(nullptr, 1, 1, 0, 0);
  if (!h) return Fail(Tr("Сеть недоступна."), "no socket for the connection");
  std::unique_ptr<EnetLink> link(new EnetLink);
  link->host_ = h;
  // This only starts the handshake; Poll has to run for it to go on. If no peer is given,
  // returning destroys the link and the host with it.
  ENetPeer* peer = enet_host_connect(h, &to, 1, 0);
  if (!peer) return Fail(Tr("Сеть недоступна."), "cannot connect to " + address);
  // Zero keeps ENet's own retry limit. With minimum and maximum equal, elapsed time alone decides,
  // and it covers the connection attempt too.
  enet_peer_timeout(peer, 0, kSilenceMs, kSilenceMs);
  return std::unique_ptr<Link>(std::move(link));
}

EnetLink::~EnetLink() {
  if (!host_) return;
  enet_host_flush(host_);  // the acknowledgements due, so nobody waits for them
  // ENet tells connected peers nothing here. Those that should know at once need a Close or Drop
  // before, or they notice only by the silence.
  enet_host_destroy(host_);
}

// The range is that of all places, taken or not, so a result that is not null may still be
// unconnected; the senders check the state themselves.
ENetPeer* EnetLink::PeerAt(int peer) const {
  if (peer < 0 || static_cast<size_t>(peer) >= host_->peerCount) return nullptr;
  return &host_->peers[peer];
}

int EnetLink::NumberOf(const ENetPeer* p) const {
  return static_cast<int>(p - host_->peers);
}

// Gives at most one event, so callers repeat it until it returns false. False covers both a quiet
// wait and an ENet error.
bool EnetLink::Poll(Event& e, uint32_t waitMs) {
  ENetEvent ev;
  const int got = enet_host_service(host_, &ev, waitMs);
  if (got <= 0) return false;
  e.peer = NumberOf(ev.peer);
  e.data.clear();
  switch (ev.type) {
    case ENET_EVENT_TYPE_CONNECT:
      enet_peer_timeout(ev.peer, 0, kSilenceMs, kSilenceMs);
      e.type = Event::Type::Connected;
      return true;
    case ENET_EVENT_TYPE_DISCONNECT:
      e.type = Event::Type::Disconnected;
      return true;
    case ENET_EVENT_TYPE_RECEIVE:
      e.type = Event::Type::Received;
      // The bytes are copied because a received packet belongs to the receiver, who must destroy
      // it.
      e.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
      enet_packet_destroy(ev.packet);
      return true;
    default:
      return false;
  }
}

void EnetLink::Send(int peer, const std::vector<uint8_t>& bytes) {
  ENetPeer* p = PeerAt(peer);
  // A peer that Close has marked is no longer in this state, so nothing can be queued behind its
  // last message.
  if (!p || p->state != ENET_PEER_STATE_CONNECTED) return;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  // ENet owns the packet once the send succeeds; after a failure it is still ours to destroy.
  if (packet && enet_peer_send(p, 0, packet) != 0) enet_packet_destroy(packet);
}

void EnetLink::SendUnreliable(int peer, const std::vector<uint8_t>& bytes) {
  ENetPeer* p = PeerAt(peer);
  if (!p || p->state != ENET_PEER_STATE_CONNECTED) return;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_UNSEQUENCED);
  if (packet && enet_peer_send(p, 0, packet) != 0) enet_packet_destroy(packet);
}

void EnetLink::Flush() {
  enet_host_flush(host_);
}

void EnetLink::Close(int peer) {
  // What is already queued goes out before the disconnection, so a farewell sent just before still
  // arrives.
  if (ENetPeer* p = PeerAt(peer)) enet_peer_disconnect_later(p, 0);
}

void EnetLink::Drop(int peer) {
  // Queued packets are thrown away, and ENet raises no disconnect event here, so the caller must
  // do its own tidying up.
  if (ENetPeer* p = PeerAt(peer)) enet_peer_disconnect_now(p, 0);
}

uint32_t EnetLink::RoundTripMs(int peer) const {
  const ENetPeer* p = PeerAt(peer);
  return p ? p->roundTripTime : 0;
}

uint64_t EnetLink::BytesSent() const {
  return host_->totalSentData;
}

uint64_t EnetLink::BytesReceived() const {
  return host_->totalReceivedData;
}

uint16_t EnetLink::Port() const {
  return host_->address.port;
}

std::vector<std::string> LocalAddresses() {
  std::vector<std::string> out, loopback;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return {"127.0.0.1"};
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // An interface without an address has a null pointer here, so that is tested before the family
    // is read.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
    (std::string(text).rfind("127.", 0) == 0 ? loopback : out).push_back(text);
  }
  freeifaddrs(list);
  out.insert(out.end(), loopback.begin(), loopback.end());
  return out;
}

}  // namespace vt::net
