/*
 * Stands between a session and a RoomClient. Poll drains the client, Take turns its events into
 * link events or changes the flags kept for each member, and what the session is to hear waits in
 * due_. Closing a member is played out here alone: Close marks it, and LetClosedGo, run again at
 * each Poll, queues its Disconnected later.
 */
#include "net/room_link.h"

#include "net/endings.h"
#include "rooms/room_code.h"

namespace vt::net {

Outcome<std::unique_ptr<RoomLink>> RoomLink::Open(const ServerAddress& server,
                                                  RoomClient::Settings s) {
  Outcome<std::unique_ptr<RoomClient>> c = RoomClient::Open(server, s);
  if (!c) return c.Failure();
  // The code stays empty until Take sees Ready and copies the client's.
  return std::unique_ptr<RoomLink>(new RoomLink(std::move(*c), {}));
}

Outcome<std::unique_ptr<RoomLink>> RoomLink::Join(const ServerAddress& server,
                                                  const std::string& code, bool watch,
                                                  RoomClient::Settings s) {
  // Read before the client is made, so a mistyped code fails without a word to the server.
  Outcome<std::string> read = rooms::CodeFromText(code);
  if (!read) return read.Failure();
  Outcome<std::unique_ptr<RoomClient>> c =
      RoomClient::Join(server, *read, watch ? rooms::Role::Spectator : rooms::Role::Player, s);
  if (!c) return c.Failure();
  return std::unique_ptr<RoomLink>(new RoomLink(std::move(*c), *read));
}

int RoomLink::FirstReached() const {
  for (int m = 0; m < rooms::kMaxMembers; ++m)
    if (reached_[static_cast<size_t>(m)]) return m;
  return -1;
}

RoomClient::Way RoomLink::Way() const {
  const int m = FirstReached();
  // A member closed here still counts as reached until it leaves the room, so its way goes on
  // being shown.
  return m >= 0 ? client_->WayTo(m) : lastWay_;
}

void RoomLink::LetClosedGo() {
  const auto now = std::chrono::steady_clock::now();
  for (int k = 0; k < rooms::kMaxMembers; ++k) {
    const size_t m = static_cast<size_t>(k);
    if (!closing_[m]) continue;
    // Closed at 10000 ms with packets still queued, a member waits at 12999 and is let go at
    // 13000, delivered or not.
    if (!client_->Delivered(k) && now - closedAt_[m] < std::chrono::milliseconds(kCloseLimitMs))
      continue;
    closing_[m] = false;
    // From here on its packets are dropped, and its real leaving is not told a second time.
    forgotten_[m] = true;
    due_.push_back({Event::Type::Disconnected, k, {}});
  }
}

bool RoomLink::Poll(Event& e, uint32_t waitMs) {
  RoomClient::Event got;
  // Stops at the first event worth telling. One that gives nothing, such as Ready, still uses up
  // the wait, so false can come before waitMs has passed.
  while (due_.empty() && client_->Poll(got, waitMs)) {
    Event out;
    if (Take(got, out)) due_.push_back(std::move(out));
    waitMs = 0;  // what came already is enough to answer with
  }
  LetClosedGo();
  if (const int m = FirstReached(); m >= 0) lastWay_ = client_->WayTo(m);
  if (due_.empty()) return false;
  e = std::move(due_.front());
  due_.pop_front();
  return true;
}

bool RoomLink::Take(RoomClient::Event& e, Event& out) {
  using Type = RoomClient::Event::Type;
  // For a peer of -1 this is a huge number: it may index the arrays only after `member` is
  // checked.
  const size_t m = static_cast<size_t>(e.peer);
  const bool member = e.peer >= 0 && e.peer < rooms::kMaxMembers;
  switch (e.type) {
    case Type::Ready:
      ready_ = true;
      if (code_.empty()) code_ = client_->Code();
      return false;
    case Type::Connected:
      if (!member) return false;
      // Marks left under this number would mute the newcomer, so they go first.
      forgotten_[m] = closing_[m] = false;
      reached_[m] = true;
      lastWay_ = client_->WayTo(e.peer);
      out = {Event::Type::Connected, e.peer, {}};
      return true;
    case Type::Received:
      if (!member || forgotten_[m] || closing_[m] || !reached_[m]) return false;
      out = {Event::Type::Received, e.peer, std::move(e.data)};
      return true;
    case Type::Disconnected: {
      if (!member) return false;
      // A member still closing is told now, and clearing its flags keeps LetClosedGo from telling
      // it again. One never reached, or already let go, is not told.
      const bool told = reached_[m] && !forgotten_[m];
      reached_[m] = forgotten_[m] = closing_[m] = false;
      out = {Event::Type::Disconnected, e.peer, {}};
      return told;
    }
    case Type::Closed:
      trouble_ = e.failure.message;
      LogLine("room: " + e.failure.reason);
      // Who was reached through the server is reached no more; a joiner that never reached
      // its host is told it cannot (the host is member 0).
      for (int k = 0; k < rooms::kMaxMembers; ++k) {
        const size_t i = static_cast<size_t>(k);
        // Member() is -1 before Ready, so a joiner refused at once counts here too.
        const bool gone = reached_[i] ? client_->WayTo(k) != RoomClient::Way::Direct
                                      : k == 0 && client_->Member() != 0;
        if (!gone) continue;
        const bool told = !forgotten_[i];
        reached_[i] = forgotten_[i] = closing_[i] = false;
        if (told) due_.push_back({Event::Type::Disconnected, k, {}});
      }
      return false;
  }
  return false;
}

void RoomLink::Send(int peer, const std::vector<uint8_t>& bytes) {
  client_->Send(peer, bytes);
}

void RoomLink::SendUnreliable(int peer, const std::vector<uint8_t>& bytes) {
  client_->SendUnreliable(peer, bytes);
}

void RoomLink::Flush() {
  client_->Flush();
}

void RoomLink::Close(int peer) {
  if (peer < 0 || peer >= rooms::kMaxMembers) return;
  const size_t m = static_cast<size_t>(peer);
  // A second Close changes nothing, so it cannot put off the time limit.
  if (!reached_[m] || forgotten_[m] || closing_[m]) return;
  closing_[m] = true;
  closedAt_[m] = std::chrono::steady_clock::now();
  // With nothing left to send, Disconnected is queued at once, but the session hears it only from
  // its next Poll.
  LetClosedGo();
}

}  // namespace vt::net
