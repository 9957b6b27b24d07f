#pragma once
// A watcher's side of a network game: it connects to the host, says it comes to watch, and
// runs the game from the host's start on the frames as every machine ran them, which the
// host sends it. It has no seat and sends no input, only how far it has run. Joining late, it
// runs the frames it missed fast, without drawing (FramesBehind), then follows a few frames
// behind the players. Escape leaves; whatever goes wrong with the host ends the watching.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/outcome.h"
#include "net/net_game.h"

namespace vt::net {

// Frames had in hand before a watcher that ran out goes on: it follows this far behind.
inline constexpr uint32_t kWatchFollowFrames = 3;
// Further behind than this, frames are run without drawing until it is kWatchFollowFrames.
inline constexpr uint32_t kWatchCatchUpAbove = 12;

class WatchSession final : public NetGame {
 public:
  // Watches the game at "ADDRESS[:PORT]" over ENet.
  static Outcome<std::unique_ptr<NetGame>> Open(replay::ReplayHost& clock,
                                                const std::string& where);
  // Watches over a link connecting already (tests: the in-memory one); `where` as shown.
  WatchSession(replay::ReplayHost& clock, std::unique_ptr<Link> link, std::string where);

  Role GetRole() const override { return Role::Watcher; }
  const std::string& Where() const override { return where_; }
  uint32_t RoundTripMs() const override;
  int WaitingFor() const override;
  int64_t WaitedMs() const override;
  uint32_t FramesBehind() const override;
  uint32_t Frame() const override { return frame_; }
  void BeforeTick(Game& g, replay::GameCalls& calls) override;
  void AfterFrame(Game& g, replay::GameCalls& calls) override;
  // Its frames are the players' confirmed ones: run as they come, never guessed, never again.
  bool RunFrame(Game&, uint64_t) override { return false; }
  void ButtonPressed() override {}

 private:
  void OnConnected(Game& g, int conn) override;
  void OnDisconnected(Game& g, int conn) override;
  void OnReceived(Game& g, int conn, const std::vector<uint8_t>& bytes) override;
  void Watch(Game& g) override;
  void LobbyTick(Game& g) override;
  bool TakeStartState(Game& g, const Start& s) override;
  void Closing(const Ending& e, bool wasPlaying) override;
  bool Delivered() const override { return hostConn_ < 0; }

  void TakeFrames(Game& g, const Frames& f);
  // Tells the host how far it has run: often enough that the host's window never shuts.
  void TellWatched(bool now);

  int hostConn_ = -1;
  std::deque<WatchFrame> had_;  // had, not run: from frame_ on
  uint32_t frame_ = 0;          // the frame about to run
  bool over_ = false;           // the host sent its last frame
  bool refilling_ = false;      // ran out: waits for kWatchFollowFrames
  bool waiting_ = false;
  Clock::time_point waitSince_{};
  uint32_t told_ = 0;
  Clock::time_point toldAt_{};
  std::string where_;
};

}  // namespace vt::net
