/*
 * Runs a game on the host's frames alone. OnReceived takes the start and queues frames in had_,
 * Watch decides whether enough are in hand, BeforeTick feeds the front one to the game, and
 * AfterFrame counts it, hashes the state when due and reports progress. Outside a frame, frame_
 * plus the queue's length is the next frame expected from the host. Between the pop in BeforeTick
 * and the count in AfterFrame that sum is one short, so no message may be taken there.
 */
#include "net/watch_session.h"

#include "engine/cp1251.h"
#include "engine/key_codes.h"
#include "engine/text_catalogue.h"
#include "net/enet_link.h"
#include "net/peer_session.h"
#include "net/watch_feed.h"
#include "replay/data_files.h"
#include "state/codes.h"
#include "state/play_state.h"

namespace vt::net {
namespace {

// How often a watcher says how far it has run, at the least.
constexpr uint32_t kTellEveryFrames = 64;
constexpr int64_t kTellEveryMs = 250;

}  // namespace

Outcome<std::unique_ptr<NetGame>> WatchSession::Open(replay::ReplayHost& clock,
                                                     const std::string& where) {
  Outcome<PeerSession::HostLink> host = PeerSession::ConnectToHost(where);
  if (!host) return host.Failure();
  return std::unique_ptr<NetGame>(
      new WatchSession(clock, std::move(host->link), std::move(host->where)));
}

WatchSession::WatchSession(replay::ReplayHost& clock, std::unique_ptr<Link> link, std::string where)
    : NetGame(clock, std::move(link), Phase::Connecting), where_(std::move(where)) {}

uint32_t WatchSession::RoundTripMs() const {
  if (!link_) return 0;
  return hostConn_ >= 0 ? link_->RoundTripMs(hostConn_) : 0;
}

int WatchSession::WaitingFor() const {
  if (phase_ != Phase::Playing) return -1;
  // While refilling, one or two frames in hand still count as waiting, so play does not stutter on
  // and off with each frame that arrives.
  return had_.empty() || refilling_ ? 0 : -1;
}

int64_t WatchSession::WaitedMs() const {
  return waiting_ ? MsSince(waitSince_) : 0;
}

uint32_t WatchSession::FramesBehind() const {
  return phase_ == Phase::Playing ? static_cast<uint32_t>(had_.size()) : 0;
}

// The phase stays Connecting here: only the host's Welcome moves it on to Lobby.
void WatchSession::OnConnected(Game&, int conn) {
  hostConn_ = conn;
  Message m;
  m.kind = Kind::Watch;
  m.hello.gameVersion = replay::GameVersion();
  m.hello.dataHash = replay::DataFilesHash();
  link_->Send(conn, Encode(m));
  link_->Flush();
}

void WatchSession::OnDisconnected(Game& g, int conn) {
  // While connecting, hostConn_ may still be -1, so a failed attempt is accepted whatever
  // connection number it carries.
  if (conn != hostConn_ && phase_ != Phase::Connecting) return;
  hostConn_ = -1;
  if (phase_ == Phase::Connecting) {
    End(g, EndReason::NoAnswer);
  } else if (phase_ == Phase::Lobby || (phase_ == Phase::Playing && !over_)) {
    End(g, EndReason::HostLeft);
  }
  // The host gone after its last frame: the frames in hand are still run.
}

void WatchSession::OnReceived(Game& g, int conn, const std::vector<uint8_t>& bytes) {
  if (conn != hostConn_) return;
  const std::optional<Message> m = Decode(bytes.data(), bytes.size());
  if (!m) return End(g, EndReason::HostGarbage);
  switch (m->kind) {
    case Kind::Welcome:
      // A second Welcome, or one giving a number other than kWatcherNumber, ends the session.
      if (phase_ != Phase::Connecting || m->number != kWatcherNumber)
        return End(g, EndReason::HostGarbage);
      phase_ = Phase::Lobby;
      phaseSince_ = Clock::now();
      return;
    case Kind::Refuse: {
      Ending e{EndReason::Refused};
      e.refused = static_cast<RefuseReason>(m->number);
      return End(g, e);
    }
    case Kind::Start:
      if (phase_ != Phase::Lobby) return End(g, EndReason::HostGarbage);
      return Begin(g, m->start);
    case Kind::Frames:
      if (phase_ != Phase::Playing) return End(g, EndReason::HostBadFrames);
      return TakeFrames(g, m->frames);
    case Kind::Stop:
      // Over during play only marks the end, and the frames in hand are still run. In the lobby
      // there are none to run, so Over ends the session as HostLeft.
      if (phase_ != Phase::Playing && phase_ != Phase::Lobby) return;
      if (static_cast<StopReason>(m->number) == StopReason::Over && phase_ == Phase::Playing) {
        over_ = true;
        refilling_ = false;
        return;
      }
      if (static_cast<StopReason>(m->number) == StopReason::OutOfStep)
        return End(g, Ending{EndReason::OutOfStep, m->frame});
      return End(g, EndReason::HostLeft);
    default:
      return End(g, EndReason::HostGarbage);
  }
}

void WatchSession::TakeFrames(Game& g, const Frames& f) {
  // Frames come reliably, in order, each once, and never more than the host keeps.
  const uint64_t next = static_cast<uint64_t>(frame_) + had_.size();
  // With frame_ at 100 and 5 frames in hand, the message must start at 105; a gap or a repeat ends
  // the session. The sum is 64-bit so that it cannot wrap round to a matching number.
  if (over_ || f.first != next || had_.size() + f.frames.size() > kWatchKeptFrames + kWatchWindow)
    return End(g, EndReason::HostBadFrames);
  had_.insert(had_.end(), f.frames.begin(), f.frames.end());
}

bool WatchSession::TakeStartState(Game& g, const Start& s) {
  // The counters go back to 0 with the queue, so the first frame message after a start must begin
  // at frame 0.
  had_.clear();
  frame_ = 0;
  told_ = 0;
  over_ = false;
  refilling_ = false;
  const Outcome<> taken = ReadPlayStateBytes(s.state, g);
  if (!taken) Log(taken.Failure().reason);
  return taken.Ok();
}

void WatchSession::Watch(Game& g) {
  if (phase_ != Phase::Playing) return;
  // Running dry starts a refill and kWatchFollowFrames in hand ends it. The second test comes last
  // so that over_ wins: the final one or two frames would otherwise wait for a third that never
  // comes.
  if (had_.empty() && !over_) refilling_ = true;
  if (had_.size() >= kWatchFollowFrames || over_) refilling_ = false;
  // The wait is timed from its first call; BeforeTick clears waiting_ once a frame is run.
  if (WaitingFor() >= 0 && !waiting_) {
    waiting_ = true;
    waitSince_ = Clock::now();
  }
  // The host's last frame run, and the host gone: nothing more will come.
  if (had_.empty() && over_ && hostConn_ < 0) return End(g, EndReason::HostLeft);
  TellWatched(false);
}

void WatchSession::TellWatched(bool now) {
  if (hostConn_ < 0 || !link_ || frame_ == told_) return;
  // A report goes out after 64 new frames or 250 ms, whichever comes first. `now` skips both
  // limits, but nothing is sent when no frame has been run since the last report.
  if (!now && frame_ < told_ + kTellEveryFrames && MsSince(toldAt_) < kTellEveryMs) return;
  Message m;
  m.kind = Kind::Watched;
  m.frame = frame_;
  link_->Send(hostConn_, Encode(m));
  link_->Flush();
  told_ = frame_;
  toldAt_ = Clock::now();
}

void WatchSession::BeforeTick(Game& g, replay::GameCalls& calls) {
  if (phase_ != Phase::Playing) return NetGame::BeforeTick(g, calls);
  // The players' Escape was cleared after their frame: one down now is this machine's.
  if (g.Keyboard.IsDown(vk::Escape)) return End(g, EndReason::Left);
  // The caller must hold the tick back while WaitingFor() is not -1; a tick with an empty queue
  // ends the session.
  if (had_.empty()) return End(g, EndReason::FrameWithoutInput);
  waiting_ = false;
  gate_.EnterGiven(g, calls, FromWatchFrame(had_.front()));
  had_.pop_front();
}

void WatchSession::AfterFrame(Game& g, replay::GameCalls& calls) {
  if (phase_ != Phase::Playing) return NetGame::AfterFrame(g, calls);
  gate_.Exit(g, calls);
  // A key left down from the players' input would be read as this machine's own in the next
  // BeforeTick.
  g.Keyboard.Clear();
  // Comparing with lastScreen_ counts a result screen once, on the frame that brings it up,
  // however long it stays.
  const bool levelEnded = g.ScreenState != lastScreen_ && (g.ScreenState == Screen::ssLevelResult ||
                                                           g.ScreenState == Screen::ssRoundResult);
  lastScreen_ = g.ScreenState;
  const uint32_t done = ++frame_;
  // Its own hashes, kept for the dumps: it tells nobody and nobody tells it.
  if (levelEnded) check_.LevelEnded(PlayStateHash(g));
  if (done % kHashEvery == 0)
    static_cast<void>(check_.Own(0, done, PlayStateHash(g), [](const Message&) {}));
  // Set as soon as the last frame is used up, so that WaitingFor() holds until the refill is
  // complete and not just until one frame arrives.
  if (had_.empty() && !over_) refilling_ = true;
  if (g.ScreenState == Screen::ssMainMenu) return End(g, EndReason::PlayedOut);
  // With the queue empty the report goes at once: the host sends only up to a window past the last
  // reported frame, so a late report could leave both sides waiting.
  TellWatched(had_.empty());
  // Over the picture, which the next frame draws afresh: the players' screen, and a word that
  // this machine only watches.
  if (g.DrawPictures) {
    const std::string watching = TrText("Вы зритель. Esc — выйти");
    for (int y = 464; y < 478; ++y) {
      for (int x = 4; x < 190; ++x) g.BackBuffer.Set(x, y, 0);
    }
    g.Canvas.TextOut(8, 464, watching);
  }
}

void WatchSession::LobbyTick(Game& g) {
  // A watcher starts nothing: its «В БОЙ!» does nothing.
  if (g.ScreenState == Screen::ssSetup) g.MouseHeld = 0;
}

void WatchSession::Closing(const Ending&, bool) {
  if (hostConn_ >= 0) link_->Close(hostConn_);
}

}  // namespace vt::net
