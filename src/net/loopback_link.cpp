/*
 * Joins links inside one process through a shared Wire, which holds an inbox and a connection
 * table for each endpoint. Sending puts an event straight into the other end's inbox, and Poll
 * takes it out once it is due. Time is counted in empty polls, so a run depends only on the order
 * of calls. Each link shares ownership of the Wire and can outlive the LoopbackNetwork that made
 * it.
 */
#include "net/loopback_link.h"

#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace vt::net {

struct LoopbackNetwork::Wire {
  // The two ends of a connection name each other and are opened and closed together, so an open
  // one leads to an endpoint that still exists.
  struct Conn {
    int endpoint = -1;  // the other end: its endpoint and its number for this connection
    int peer = -1;
    bool open = false;
  };
  struct Endpoint {
    std::deque<std::pair<uint64_t, Link::Event>> inbox;  // (due at this clock, the event)
    uint64_t clock = 0;                                  // times polled empty
    std::vector<Conn> conns;
    uint16_t port = 0;
    uint64_t sent = 0, received = 0;
  };

  std::map<int, Endpoint> endpoints;
  std::map<uint16_t, int> listening;
  int nextEndpoint = 0;
  uint16_t nextClientPort = 40000;
  int loseEvery = 0;
  int delay = 0;
  uint64_t unreliable = 0;

  // Due by the receiver's clock, not the sender's: with a delay of 2 and the clock at 5 the event
  // is due at 7, so two polls come back empty and the third takes it.
  void Post(Endpoint& to, Link::Event e) {
    to.inbox.emplace_back(to.clock + static_cast<uint64_t>(delay), std::move(e));
  }

  // The caller has checked that peer is in range; a closed connection swallows the bytes
  // uncounted.
  void Deliver(int from, int peer, const std::vector<uint8_t>& bytes) {
    Endpoint& me = endpoints.at(from);
    const Conn c = me.conns[static_cast<size_t>(peer)];
    if (!c.open) return;
    me.sent += bytes.size();
    Endpoint& other = endpoints.at(c.endpoint);
    other.received += bytes.size();
    Post(other, {Link::Event::Type::Received, c.peer, bytes});
  }

  // Ends the connection on both sides; the other side hears it, and this one when `told`.
  void Cut(int from, int peer, bool told) {
    Endpoint& me = endpoints.at(from);
    if (peer < 0 || static_cast<size_t>(peer) >= me.conns.size()) return;
    Conn& c = me.conns[static_cast<size_t>(peer)];
    if (!c.open) return;
    c.open = false;
    Endpoint& other = endpoints.at(c.endpoint);
    other.conns[static_cast<size_t>(c.peer)].open = false;
    // Goes behind whatever is already in the inbox, so data sent before the cut is still received
    // first.
    Post(other, {Link::Event::Type::Disconnected, c.peer, {}});
    if (told) Post(me, {Link::Event::Type::Disconnected, peer, {}});
  }
};

namespace {

class LoopbackLink final : public Link {
 public:
  LoopbackLink(std::shared_ptr<LoopbackNetwork::Wire> wire, int endpoint)
      : wire_(std::move(wire)), me_(endpoint) {}
  ~LoopbackLink() override {
    // Gone without a word: the others hear of it as of a machine that died.
    auto& e = wire_->endpoints.at(me_);
    // The cuts need this endpoint's entry, so it is erased last.
    for (size_t p = 0; p < e.conns.size(); ++p) wire_->Cut(me_, static_cast<int>(p), false);
    // Frees the port for another Listen, and keeps Connect from finding an endpoint that is gone.
    for (auto it = wire_->listening.begin(); it != wire_->listening.end();) {
      it = it->second == me_ ? wire_->listening.erase(it) : std::next(it);
    }
    wire_->endpoints.erase(me_);
  }

  bool Poll(Event& e, uint32_t) override {
    auto& me = wire_->endpoints.at(me_);
    // Only the front is looked at, which keeps the order even if the delay is shortened while
    // events are under way.
    if (me.inbox.empty() || me.inbox.front().first > me.clock) {
      ++me.clock;
      return false;
    }
    e = std::move(me.inbox.front().second);
    me.inbox.pop_front();
    return true;
  }
  void Send(int peer, const std::vector<uint8_t>& bytes) override {
    if (Has(peer)) wire_->Deliver(me_, peer, bytes);
  }
  void SendUnreliable(int peer, const std::vector<uint8_t>& bytes) override {
    if (!Has(peer)) return;
    const int n = wire_->loseEvery;
    // One count serves all links of the network: with n = 3 the 3rd, 6th and 9th unreliable sends
    // vanish, whoever made them, and add nothing to the byte figures.
    if (n > 0 && ++wire_->unreliable % static_cast<uint64_t>(n) == 0) return;
    wire_->Deliver(me_, peer, bytes);
  }
  void Flush() override {}
  void Close(int peer) override { wire_->Cut(me_, peer, true); }
  void Drop(int peer) override { wire_->Cut(me_, peer, false); }
  uint32_t RoundTripMs(int) const override { return 0; }
  uint64_t BytesSent() const override { return wire_->endpoints.at(me_).sent; }
  uint64_t BytesReceived() const override { return wire_->endpoints.at(me_).received; }
  uint16_t Port() const override { return wire_->endpoints.at(me_).port; }

 private:
  bool Has(int peer) const {
    const auto& conns = wire_->endpoints.at(me_).conns;
    return peer >= 0 && static_cast<size_t>(peer) < conns.size();
  }
  std::shared_ptr<LoopbackNetwork::Wire> wire_;
  int me_;
};

}  // namespace

LoopbackNetwork::LoopbackNetwork() : wire_(std::make_shared<Wire>()) {}
LoopbackNetwork::~LoopbackNetwork() = default;

void LoopbackNetwork::LoseEvery(int n) {
  wire_->loseEvery = n;
}

void LoopbackNetwork::DelayBy(int polls) {
  wire_->delay = polls;
}

std::unique_ptr<Link> LoopbackNetwork::Listen(uint16_t port, int peers) {
  if (wire_->listening.count(port)) return nullptr;
  // Numbers are not reused, so an endpoint never takes over the identity of an earlier one.
  const int id = wire_->nextEndpoint++;
  Wire::Endpoint& e = wire_->endpoints[id];
  e.port = port;
  e.conns.resize(static_cast<size_t>(peers + 1));
  wire_->listening[port] = id;
  return std::make_unique<LoopbackLink>(wire_, id);
}

std::unique_ptr<Link> LoopbackNetwork::Connect(uint16_t port) {
  const int id = wire_->nextEndpoint++;
  Wire::Endpoint& me = wire_->endpoints[id];
  me.port = wire_->nextClientPort++;
  me.conns.resize(1);
  const auto host = wire_->listening.find(port);
  int place = -1;
  if (host != wire_->listening.end()) {
    auto& conns = wire_->endpoints.at(host->second).conns;
    // The lowest closed place is taken, so a number is given out again once its peer has gone.
    for (size_t p = 0; p < conns.size() && place < 0; ++p) {
      if (!conns[p].open) place = static_cast<int>(p);
    }
  }
  // The caller still gets a link, not null; its one connection stays closed, so sends on it do
  // nothing.
  if (place < 0) {
    wire_->Post(me, {Link::Event::Type::Disconnected, 0, {}});
    return std::make_unique<LoopbackLink>(wire_, id);
  }
  Wire::Endpoint& h = wire_->endpoints.at(host->second);
  // Each side stores the other's number for it: for a second peer, place 1, the host sends to 1
  // and the peer hears it from 0, while the peer's own messages reach the host as from 1.
  h.conns[static_cast<size_t>(place)] = {id, 0, true};
  me.conns[0] = {host->second, place, true};
  wire_->Post(h, {Link::Event::Type::Connected, place, {}});
  wire_->Post(me, {Link::Event::Type::Connected, 0, {}});
  return std::make_unique<LoopbackLink>(wire_, id);
}

}  // namespace vt::net
