#pragma once
// A network game's connection through a room on a room server (net/room_client.h): the
// sessions run over it as over ENet. The room's members are the connections (the host 0); a
// member is Connected once its way, direct or through the server, is chosen. When the room
// is refused or closed, or the server is gone, Trouble() says why, and every member reached
// only through the server is Disconnected (a direct way goes on while it lasts).
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/outcome.h"
#include "net/link.h"
#include "net/room_client.h"

namespace vt::net {

// The longest a member closed here waits for what was sent to it to leave this machine.
inline constexpr int64_t kCloseLimitMs = 3000;

class RoomLink final : public Link {
 public:
  // Opens a room, as its host; its code comes a moment later (Code()).
  static Outcome<std::unique_ptr<RoomLink>> Open(const ServerAddress& server,
                                                 RoomClient::Settings s = {});
  // Joins the room of `code` (as typed: small letters and dashes are fine) to play or watch.
  static Outcome<std::unique_ptr<RoomLink>> Join(const ServerAddress& server,
                                                 const std::string& code, bool watch,
                                                 RoomClient::Settings s = {});

  bool Poll(Event& e, uint32_t waitMs) override;
  void Send(int peer, const std::vector<uint8_t>& bytes) override;
  void SendUnreliable(int peer, const std::vector<uint8_t>& bytes) override;
  void Flush() override;
  // A member cannot be put out of a room: it is forgotten here, Disconnected once what was
  // sent to it has left this machine (at most kCloseLimitMs), and its packets are ignored
  // until it leaves the room.
  void Close(int peer) override;
  void Drop(int peer) override { Close(peer); }
  uint32_t RoundTripMs(int peer) const override { return client_->RoundTripMs(peer); }
  uint64_t BytesSent() const override { return client_->BytesSent(); }
  uint64_t BytesReceived() const override { return client_->BytesReceived(); }
  uint16_t Port() const override { return client_->Port(); }
  std::string Trouble() const override { return trouble_; }

  // The room's code: typed to join, known to the host once the room is open.
  const std::string& Code() const { return code_; }
  bool Ready() const { return ready_; }
  // The way to the first member reached (the host's to its first other; for the others to
  // the host), or to the last one reached; Trying before any was.
  RoomClient::Way Way() const;
  // The first member reached, -1 while none is.
  int FirstReached() const;

 private:
  explicit RoomLink(std::unique_ptr<RoomClient> client, std::string code)
      : client_(std::move(client)), code_(std::move(code)) {}
  // One event of the room client turned into the link's; false when it has none.
  bool Take(RoomClient::Event& e, Event& out);
  // The members closed here whose packets have gone, told Disconnected.
  void LetClosedGo();

  std::unique_ptr<RoomClient> client_;
  std::string code_;
  std::string trouble_;
  bool ready_ = false;
  std::array<bool, rooms::kMaxMembers> reached_{};    // Connected told
  std::array<bool, rooms::kMaxMembers> forgotten_{};  // closed here, not yet gone
  std::array<bool, rooms::kMaxMembers> closing_{};    // closed here, its packets going
  std::array<std::chrono::steady_clock::time_point, rooms::kMaxMembers> closedAt_{};
  RoomClient::Way lastWay_ = RoomClient::Way::Trying;
  std::deque<Event> due_;
};

}  // namespace vt::net
