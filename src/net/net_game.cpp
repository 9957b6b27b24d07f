#include "net/net_game.h"

#include <algorithm>
#include <bit>
#include <tuple>

#include "engine/text_catalogue.h"
#include "replay/data_files.h"
#include "state/codes.h"
#include "state/play_state.h"

namespace vt::net {
namespace {

// How often a waiting machine repeats its inputs: a frame's time.
constexpr int64_t kRepeatMs = 30;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

NetGame::NetGame(replay::ReplayHost& clock, std::unique_ptr<Link> link, Phase phase)
    : clock_(clock), link_(std::move(link)), phase_(phase) {}

NetGame::~NetGame() {
  clock_.ClockFrom(nullptr);
}

int64_t NetGame::MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

void NetGame::Log(const std::string& line) const {
  log_ ? log_(line) : LogLine(line);
}

const std::string& NetGame::Where() const {
  static const std::string kNowhere;
  return kNowhere;
}

void NetGame::Claim(Game& g, uint8_t slots) {
  for (int p = 0; p < kPlayerSlots; ++p) {
    if ((slots >> p) & 1) g.PlayerSlot[static_cast<size_t>(p)].Present = 1;
  }
}

void NetGame::Pump(Game& g, uint32_t waitMs) {
  if (!link_) return;
  PumpStarts();
  Link::Event e;
  uint32_t wait = waitMs;
  while (link_ && link_->Poll(e, wait)) {
    wait = 0;
    switch (e.type) {
      case Link::Event::Type::Connected:
        OnConnected(g, e.peer);
        break;
      case Link::Event::Type::Disconnected:
        OnDisconnected(g, e.peer);
        break;
      case Link::Event::Type::Received:
        OnReceived(g, e.peer, e.data);
        break;
    }
  }
  Watch(g);
  // At the menu on a guess: what arrived may undo it, or confirm the game's end.
  if (phase_ == Phase::Playing && atMenu_) {
    gate_.CatchUp();
    Settle(g);
  }
  // Lost inputs come again: while this machine waits, it repeats what the others lack, lest
  // they wait for it in turn. Else each frame it runs sends them.
  if (phase_ == Phase::Playing && WaitingFor() >= 0 && MsSince(lastSend_) >= kRepeatMs)
    SendPending();
  // Every wait has its limit.
  if (phase_ == Phase::Connecting && MsSince(phaseSince_) > kWaitLimitMs) {
    End(g, EndReason::NoAnswer);
  } else if (phase_ == Phase::Playing && WaitingFor() >= 0 && WaitedMs() > kWaitLimitMs) {
    End(g, Ending{EndReason::NoInput, 0, WaitingFor()});
  }
}

int NetGame::StalledMachine(uint8_t watched) {
  if (phase_ != Phase::Playing) return -1;
  stalls_.Look(gate_.Lacking() & watched, NowMs());
  const int m = stalls_.OverLimit();
  if (m < 0) return -1;
  stalls_.Forget(m);
  return m == machine_ ? -1 : m;  // its own input is never lacking; nothing to give up
}

void NetGame::Begin(Game& g, const Start& s) {
  const auto bindings = g.KeyBindings;  // the start's play state brings the host's
  if (!TakeStartState(g, s)) return End(g, EndReason::HostBadStart);
  frames_ = std::make_unique<GameFrames>(g);
  // Going back sets the clock's readings back too: a level started again reads the same.
  frames_->KeepAlong(&clockReads_);
  gate_.Begin(g, *frames_, s.owner, s.machines, machine_, bindings);
  gate_.ConfirmedTo([this](uint32_t frame, const FrameInput& in) {
    Confirmed(frame, in);
    // The replay's frame: every machine's real input, never a guess.
    if (replay_) unwritten_.push_back(in);
    if (confirmedSink_) confirmedSink_(frame, in);
  });
  atMenu_ = false;
  replayForgone_ = false;
  // Its replay: the state it starts from, then every frame as it is confirmed. A watcher's
  // frames are the players' own, given whole: it keeps none.
  replay_.reset();
  unwritten_.clear();
  replayFile_.clear();
  if (GetRole() != Role::Watcher) {
    replay_ = std::make_unique<replay::Recorder>();
    replay_->StartUp();
    if (g.Settings.Comforts) replay_->ComfortsOn();
    replay_->Activate();  // what frames use is loaded
    replay_->NetworkStart(s.clockSeed, s.state);
    replayWritten_ = 0;
    replayEndHash_ = PlayStateHash(g);
  }
  sentAtStart_ = BytesSent();
  clockSeed_ = s.clockSeed;
  clockReads_ = 0;
  // Every level start seeds the generator from the clock: the same readings everywhere.
  clock_.ClockFrom([this] { return clockSeed_ + replay::kNetworkClockStep * ++clockReads_; });
  std::array<uint8_t, kMachines> slots{};
  for (int m = 0; m < kMachines; ++m) slots[static_cast<size_t>(m)] = gate_.Steps().SlotsOf(m);
  kept_.Begin(kLeadFrames, slots);
  AddReceivers();
  check_.Begin();
  stalls_.Reset();
  goneSlots_ = 0;
  departures_.clear();
  g.Network.goneSlots = 0;
  lastSend_ = Clock::now();
  lastScreen_ = g.ScreenState;
  phase_ = Phase::Playing;
  phaseSince_ = Clock::now();
}

void NetGame::WriteReplayTo(uint32_t done, uint64_t hash, bool levelEnd) {
  // The confirmed frames up to a state whose hash is known, then the mark of a level's end.
  while (replayWritten_ < done && !unwritten_.empty()) {
    replay_->NetworkFrame(ToNetInput(unwritten_.front()));
    unwritten_.pop_front();
    ++replayWritten_;
  }
  if (replayWritten_ != done) return;  // never: a hash is of frames confirmed and handed on
  if (levelEnd) replay_->LevelEnd(hash);
  replayEndHash_ = hash;
}

void NetGame::KeepReplay(const Game& g, bool playedOut) {
  if (!replay_) return;
  // Played out, every frame run is confirmed and the state is theirs. Cut short, the frames
  // since the last known hash may be guesses: the replay ends at that hash.
  const uint32_t confirmed = static_cast<uint32_t>(replayWritten_ + unwritten_.size());
  if (playedOut && confirmed == gate_.Frame()) WriteReplayTo(confirmed, PlayStateHash(g), false);
  const auto& bindings = gate_.LocalBindings();
  replay_->StartedUp(replay::DataFilesHash(),
                     std::vector<int32_t>(bindings.begin(), bindings.end()));
  replayFile_ = replay_->File(replay::GameVersion(), replayEndHash_);
  replay_.reset();
  unwritten_.clear();
  if (keeper_) keeper_->KeepGame(replayFile_);
}

void NetGame::SendInputs(const Game& g) {
  const Inputs mine = gate_.Sample(g);
  if (!mine.frames.empty()) {
    kept_.Keep(machine_, mine, mine.first, gate_.NextSend());
    // With nobody left to send to, nothing is kept.
    kept_.Trim();
  }
  SendPending();
}

void NetGame::SendPending(bool reliable) {
  if (!link_) return;
  lastSend_ = Clock::now();
  SendLackedToAll(reliable);
  link_->Flush();
}

void NetGame::SendLacked(int conn, uint8_t ackMask, int only, bool reliable) {
  Message m;
  m.kind = Kind::Inputs;
  m.inputs.ackMask = ackMask;
  for (int k = 0; k < kMachines; ++k)
    m.inputs.ack[static_cast<size_t>(k)] = gate_.Steps().NextFrom(k);
  // Unreliably the first 32 frames lacked are enough: more follow with the next frame.
  std::vector<Inputs> lacked = kept_.Lacked(conn, only, reliable);
  for (Inputs& in : lacked) {
    m.inputs.machine = in.machine;
    m.inputs.slots = in.slots;
    m.inputs.first = in.first;
    m.inputs.frames = std::move(in.frames);
    const std::vector<uint8_t> bytes = Encode(m);
    reliable ? link_->Send(conn, bytes) : link_->SendUnreliable(conn, bytes);
  }
  if (lacked.empty() && only < 0) {
    // Nothing lacked: the acknowledgement alone, so the other side stops repeating.
    m.inputs.machine = static_cast<uint8_t>(machine_);
    m.inputs.slots = OwnSlots();
    m.inputs.first = gate_.NextSend();
    m.inputs.frames.clear();
    link_->SendUnreliable(conn, Encode(m));
  }
}

int NetGame::WaitingFor() const {
  if (phase_ != Phase::Playing) return -1;
  return atMenu_ ? gate_.Unconfirmed() : gate_.WaitingFor();
}

void NetGame::BeforeTick(Game& g, replay::GameCalls& calls) {
  if (phase_ == Phase::Lobby) LobbyTick(g);
  if (phase_ != Phase::Playing) return;
  // The caller runs a frame only when it may; should it not, the game is stopped rather
  // than played on a guess too far from what the others did.
  if (WaitingFor() >= 0) return End(g, EndReason::FrameWithoutInput);
  if (!replayForgone_) {
    replayForgone_ = true;
    calls.ForgoGame();
  }
  SendInputs(g);
}

bool NetGame::RunFrame(Game&, uint64_t nowMs) {
  if (phase_ != Phase::Playing || !frames_) return false;
  frames_->nowMs = nowMs;
  gate_.RunFrame();
  return true;
}

void NetGame::AfterFrame(Game& g, replay::GameCalls&) {
  if (phase_ == Phase::Lobby) {
    const bool left = lastScreen_ == Screen::ssSetup && g.ScreenState == Screen::ssMainMenu;
    const bool started = lastScreen_ == Screen::ssSetup &&
                         (g.ScreenState == Screen::ssStory || g.ScreenState == Screen::ssPlay);
    lastScreen_ = g.ScreenState;
    // Escape from the shared setup leaves the network game.
    if (left) return End(g, EndReason::Left);
    return LobbyFrame(g, started);
  }
  if (phase_ != Phase::Playing) return;
  lastScreen_ = g.ScreenState;
  Settle(g);
  if (phase_ == Phase::Playing) gate_.NoteWaiting();
}

void NetGame::Settle(Game& g) {
  const std::vector<std::pair<uint32_t, uint64_t>> hashes = gate_.TakeHashes();
  const std::vector<std::pair<uint32_t, uint64_t>> levelEnds = gate_.TakeLevelHashes();
  if (replay_) {
    // The replay is written up to every confirmed state whose hash is known, frame by frame.
    std::vector<std::tuple<uint32_t, uint64_t, bool>> known;
    for (const auto& [done, h] : hashes) known.emplace_back(done, h, false);
    for (const auto& [done, h] : levelEnds) known.emplace_back(done, h, true);
    std::stable_sort(known.begin(), known.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    for (const auto& [done, h, levelEnd] : known) WriteReplayTo(done, h, levelEnd);
  }
  for (const auto& [done, h] : hashes) {
    const HashCheck::Result r =
        check_.Own(machine_, done, h, [this](const Message& m) { Tell(Encode(m)); });
    if (r.differ) return End(g, Ending{EndReason::OutOfStep, r.frame});
  }
  for (const auto& [done, h] : levelEnds) check_.LevelEnded(h);
  // The game is over on every machine at this very frame, once no guess may undo it.
  atMenu_ = g.ScreenState == Screen::ssMainMenu;
  if (!atMenu_ || gate_.Unconfirmed() >= 0) return;
  // The state the game ended in is compared as well: every machine ends at this frame, alike.
  const HashCheck::Result r = check_.Own(
      machine_, gate_.Frame(), PlayStateHash(g), [this](const Message& m) { Tell(Encode(m)); },
      true);
  if (r.differ) return End(g, Ending{EndReason::OutOfStep, r.frame});
  End(g, EndReason::PlayedOut);
}

void NetGame::HashAfterEnd(int from, const Hash& h) {
  // Machines that end together may each be over before the other's end comes.
  if (!h.end || !check_.OwnEnded()) return;
  const HashCheck::Result r = check_.Their(from, h, gate_.Frame());
  if (!r.differ) return;
  const Ending e{EndReason::OutOfStep, r.frame};
  message_ = EndingMessage(e, Where());
  Log("game ended: " + EndingLogLine(e));
}

void NetGame::End(Game& g, const Ending& why) {
  if (why.reason == EndReason::Vanished) {
    if (link_) sentBefore_ = BytesSent();
    link_.reset();
    phase_ = Phase::Ended;
    clock_.ClockFrom(nullptr);
    return;
  }
  if (why.reason == EndReason::Left && !link_) return;
  if (why.reason == EndReason::PlayedOut) {
    // The others may still lack input that this machine will no longer repeat, so it goes
    // reliably, before the goodbye.
    SendPending(true);
    KeepReplay(g, true);
    phase_ = Phase::Ended;
    message_.clear();
    clock_.ClockFrom(nullptr);
    g.KeyBindings = gate_.LocalBindings();
    Closing(why, true);
    return;
  }
  const bool wasPlaying = phase_ == Phase::Playing;
  phase_ = Phase::Ended;
  message_ = EndingMessage(why, Where());
  if (!message_.empty()) Log("game ended: " + EndingLogLine(why));
  // A room's server says better why the others cannot be reached (a wrong code, a room
  // closed); its reason is in the log already.
  const bool unreached = why.reason == EndReason::NoAnswer || why.reason == EndReason::HostLeft ||
                         why.reason == EndReason::RoomClosed;
  if (unreached && link_ && !link_->Trouble().empty()) message_ = link_->Trouble();
  clock_.ClockFrom(nullptr);
  if (wasPlaying) {
    KeepReplay(g, false);  // as far as it is confirmed, before the menu takes over
    g.KeyBindings = gate_.LocalBindings();
    g.DrivenSlots = 0;
    // The game cannot go on here alone: back to the menu, which also keeps its replay.
    g.ScreenState = Screen::ssMainMenu;
  }
  if (link_) Closing(why, wasPlaying);
  if (link_) link_->Flush();
  if (why.reason == EndReason::Left) {
    AwaitDelivery(g, kLeaveDeliveryMs);
    sentBefore_ = BytesSent();
    link_.reset();
  }
}

bool NetGame::AwaitDelivery(Game& g, int64_t limitMs) {
  // Only a game played out has input still on its way; a lobby simply closes.
  if (!link_ || phase_ != Phase::Ended) return true;
  const Clock::time_point since = Clock::now();
  // The others close their side once they have what they need; the host waits for them.
  while (MsSince(since) < limitMs) {
    if (Delivered()) return true;
    Pump(g, 10);
  }
  return false;
}

void NetGame::Depart(int machine) {
  const uint8_t slots = gate_.Steps().SlotsOf(machine);
  // What it said of frames still to come no longer counts.
  check_.Forget(machine);
  if ((goneSlots_ & slots) == slots) return;
  goneSlots_ |= slots;
  std::string who;
  for (int p = 0; p < kPlayerSlots; ++p) {
    if (!((slots >> p) & 1)) continue;
    who += (who.empty() ? "" : ", ") + std::to_string(p + 1);
  }
  departures_.push_back(std::popcount(slots) > 1
                            ? Tr("Игроки ") + who + Tr(" вышли из игры: их машина отключилась.")
                            : Tr("Игрок ") + who + Tr(" вышел из игры: его машина отключилась."));
}

}  // namespace vt::net
