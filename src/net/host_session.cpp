/*
 * Turns link events and decoded messages into lobby changes, input for the lockstep gate and
 * frames for watchers. A connection starts in conns_ without a machine number; a good Hello gives
 * it one, while a good Watch moves it out of conns_ into feed_, so one id is never under both sets
 * of rules. In play, a peer's input passes through gate_ first, then kept_, and from there to the
 * other peers, while confirmed frames go to feed_. Drop and DropWatcher erase their entries, so a
 * loop over the map or a reference into it must be done with before either is called.
 */
#include "net/host_session.h"

#include <algorithm>

#include "engine/text_catalogue.h"
#include "net/enet_link.h"
#include "net/lobby_setup.h"
#include "replay/data_files.h"
#include "state/codes.h"
#include "state/play_state.h"

namespace vt::net {

Outcome<std::unique_ptr<NetGame>> HostSession::Open(replay::ReplayHost& clock, uint16_t port) {
  // Watchers and connections still to say hello take up link places as well, so the limit is
  // higher than the peers alone would need.
  Outcome<std::unique_ptr<Link>> link =
      EnetLink::Listen(port, kMaxPeers + kMaxWatchers + kPendingPlaces);
  if (!link) {
    return Fail(Tr("Не удалось открыть игру на порту ") + std::to_string(port) + ": " +
                    link.Failure().message,
                link.Failure().reason);
  }
  return std::unique_ptr<NetGame>(new HostSession(clock, std::move(*link), true));
}

HostSession::HostSession(replay::ReplayHost& clock, std::unique_ptr<Link> link, bool discoverable)
    : NetGame(clock, std::move(link), Phase::Lobby), discoverable_(discoverable) {
  // The host is machine 0 and has no entry in conns_; this is why `machine > 0` marks a welcomed
  // peer throughout.
  machine_ = 0;
  if (discoverable_) discovery_.Answer(link_->Port());
}

int HostSession::Peers() const {
  int n = 0;
  for (const auto& [conn, c] : conns_) n += c.machine > 0 ? 1 : 0;
  return n;
}

// The slowest welcomed peer's time, not an average; 0 with no link or no peers.
uint32_t HostSession::RoundTripMs() const {
  if (!link_) return 0;
  uint32_t most = 0;
  for (const auto& [conn, c] : conns_) {
    if (c.machine > 0) most = std::max(most, link_->RoundTripMs(conn));
  }
  return most;
}

// The -1 for a number nobody holds also serves TakeHello, which looks for a free number this way.
int HostSession::ConnOf(int machine) const {
  for (const auto& [conn, c] : conns_) {
    if (c.machine == machine) return conn;
  }
  return -1;
}

// Connections yet to say hello are skipped, and watchers are not in conns_ at all. Nothing is
// flushed here: callers do that once all they have to say is queued.
void HostSession::Broadcast(const std::vector<uint8_t>& bytes, int except) {
  for (const auto& [conn, c] : conns_) {
    if (c.machine > 0 && conn != except) link_->Send(conn, bytes);
  }
}

void HostSession::Tell(const std::vector<uint8_t>& bytes) {
  Broadcast(bytes);
}

void HostSession::PumpStarts() {
  if (phase_ == Phase::Lobby && discoverable_) discovery_.Serve();
}

void HostSession::OnConnected(Game& g, int conn) {
  conns_[conn] = Connection{};  // nothing but its hello is taken from it
  // The newcomer is in the map already and counts towards the limit, but its later `since` puts an
  // older silent connection ahead of it when room must be made.
  DropSilentConnections(g, conns_.size() >= static_cast<size_t>(kMaxPeers + 1 + kPendingPlaces));
}

void HostSession::OnDisconnected(Game& g, int conn) {
  // A watcher's id is no longer in conns_, so Drop would find nothing; feed_ has to be asked
  // first.
  if (feed_.Has(conn)) return DropWatcher(conn, DropReason::Disconnected);
  Drop(g, conn, DropReason::Disconnected);
}

void HostSession::Watch(Game& g) {
  DropSilentConnections(g, false);
  if (phase_ == Phase::Playing) {
    // The time is counted from the clock's epoch, the same base TakeWatch hands to feed_.Add, so
    // that the two can be compared.
    if (const int w = feed_.Laggard(gate_.Confirmed(), MsSince(Clock::time_point{})); w >= 0)
      DropWatcher(w, DropReason::WatcherBehind);
  }
  // The mask has a bit set for every machine: with machines 0 to 3 it is 0b1111.
  const int m = StalledMachine((1 << kMachines) - 1);
  if (m < 0) return;
  const int conn = ConnOf(m);
  // With no connection there is nobody to tell or cut off, but the game must still stop waiting
  // for that machine's input.
  if (conn < 0) return PlayOnWithout(m);
  Message stop;
  stop.kind = Kind::Stop;
  stop.number = static_cast<uint8_t>(StopReason::HeldUp);
  stop.frame = gate_.Frame();
  // Sent and flushed before Drop, which cuts the connection; the other way round the peer would
  // not learn why it was put out.
  link_->Send(conn, Encode(stop));
  link_->Flush();
  Drop(g, conn, DropReason::HoldsUp);
}

void HostSession::DropSilentConnections(Game& g, bool makeRoom) {
  if (!link_) return;
  // Gathered first and dropped after the loop, because Drop erases from the map being walked.
  std::vector<std::pair<int, DropReason>> drop;
  int oldest = -1;
  for (const auto& [conn, c] : conns_) {
    if (c.machine > 0) continue;
    // Strictly more than the limit: at 3000 ms a connection still stays, at 3001 it goes.
    if (MsSince(c.since) > kHelloLimitMs) {
      drop.emplace_back(conn, DropReason::NoHelloInTime);
    } else if (oldest < 0 || c.since < conns_.at(oldest).since) {
      oldest = conn;
    }
  }
  // A connection that ran out of time frees a place by itself, so the oldest one still within its
  // time is given up only when there was none.
  if (makeRoom && drop.empty() && oldest >= 0) drop.emplace_back(oldest, DropReason::MakeRoom);
  for (const auto& [conn, why] : drop) Drop(g, conn, why);
}

void HostSession::Drop(Game& g, int conn, DropReason why, const std::string& detail) {
  const auto it = conns_.find(conn);
  // A second drop of the same connection ends here, so callers need not check whether it has gone
  // already.
  if (it == conns_.end()) return;
  const int machine = it->second.machine;
  // Connections that never said hello come and go unremarked but when cut off.
  if (machine > 0 || why != DropReason::Disconnected) {
    Log("host drops connection " + std::to_string(conn) +
        (machine > 0 ? " (machine " + std::to_string(machine) + ")" : std::string()) + ": " +
        DropText(why) + (detail.empty() ? std::string() : " (" + detail + ")"));
  }
  // A peer that breaks the rules is cut off as if it had gone silent.
  if (why != DropReason::Disconnected) link_->Drop(conn);
  // Erased before the game or lobby is told, so that Broadcast and SendLobby leave this peer out
  // and ConnOf finds its number free again.
  conns_.erase(it);
  kept_.RemoveReceiver(conn);
  if (machine <= 0) return;
  if (phase_ == Phase::Playing) {
    // Only the lockstep changes in play; claims_ is left as it was, since slots are handed out in
    // the lobby alone.
    PlayOnWithout(machine);
  } else if (phase_ == Phase::Lobby) {
    for (int p = 0; p < kPlayerSlots; ++p) {
      const size_t i = static_cast<size_t>(p);
      if (claims_[i] != machine) continue;
      claims_[i] = kNoOwner;
      g.PlayerSlot[i].Present = 0;
    }
    SendLobby(g);
  }
}

void HostSession::PlayOnWithout(int machine) {
  Lockstep& steps = gate_.Steps();
  // A machine already out is not taken out twice, so Gone is sent once for it.
  if (!steps.Plays(machine)) return;
  // Input that did arrive is still played: if the next frame wanted is 120, frames up to 119 use
  // it and the machine is out from 120. The others get this same number, since leaving at
  // different frames would put the machines out of step.
  const uint32_t from = steps.NextFrom(machine);
  gate_.Leave(machine, from);
  Depart(machine);
  stalls_.Forget(machine);
  Message m;
  m.kind = Kind::Gone;
  m.gone = {static_cast<uint8_t>(machine), from};
  Broadcast(Encode(m));
  link_->Flush();
}

void HostSession::OnReceived(Game& g, int conn, const std::vector<uint8_t>& bytes) {
  if (feed_.Has(conn)) return FromWatcher(g, conn, bytes);
  const std::optional<Message> m = Decode(bytes.data(), bytes.size());
  if (!m) return Drop(g, conn, DropReason::Garbage);
  const auto it = conns_.find(conn);
  // An id in neither feed_ nor conns_ was dropped earlier; what still arrives from it is ignored.
  if (it == conns_.end()) return;
  Connection& c = it->second;
  // Until it has a number a connection can say hello or ask to watch, nothing else.
  if (c.machine <= 0) return TakeHello(g, conn, c, *m);
  // After the game the others may still be finishing theirs: what they send is needed by
  // nobody now, and cutting them off would lose what is still on its way to them.
  if (phase_ == Phase::Ended) {
    if (m->kind == Kind::Hash) HashAfterEnd(c.machine, m->hash);
    return;
  }
  switch (m->kind) {
    case Kind::Claim:
      if (phase_ != Phase::Lobby) return;  // too late; not a fault
      return TakeClaim(g, c.machine, *m);
    case Kind::Inputs:
      return TakeInputs(g, conn, c.machine, m->inputs);
    case Kind::Hash: {
      if (phase_ != Phase::Playing) return;
      const HashCheck::Result r = check_.Their(c.machine, m->hash, gate_.Frame());
      // A hash no honest machine sends costs its sender the place; an honest one that differs ends
      // the game for everyone, as the states can't be brought together again.
      if (!r.refused.empty()) return Drop(g, conn, DropReason::BadHash, r.refused);
      if (r.differ) End(g, Ending{EndReason::OutOfStep, r.frame});
      return;
    }
    default:
      // A second Hello from a welcomed peer ends up here too.
      return Drop(g, conn, DropReason::HostOnlyMessage);
  }
}

// The zero value means a match. Version is looked at first, so a peer with both wrong is told
// about the version.
RefuseReason HostSession::Mismatch(const Hello& h) {
  if (h.protocol != kProtocolVersion || h.gameVersion != replay::GameVersion())
    return RefuseReason::Version;
  if (h.dataHash != replay::DataFilesHash()) return RefuseReason::DataFiles;
  return RefuseReason{};
}

void HostSession::TakeHello(Game& g, int conn, Connection& c, const Message& m) {
  // Returns at once: TakeWatch may erase the connection, after which `c` refers to nothing.
  if (m.kind == Kind::Watch) return TakeWatch(g, conn, m);
  if (m.kind != Kind::Hello) return Drop(g, conn, DropReason::NoHelloFirst);
  Message answer;
  answer.kind = Kind::Refuse;
  // The first reason that applies is the one sent: a mismatch comes before a started game, and
  // that before a full one.
  if (const RefuseReason r = Mismatch(m.hello); r != RefuseReason{}) {
    answer.number = static_cast<uint8_t>(r);
  } else if (phase_ != Phase::Lobby) {
    answer.number = static_cast<uint8_t>(RefuseReason::Started);
  } else if (Peers() >= kMaxPeers) {
    answer.number = static_cast<uint8_t>(RefuseReason::Full);
  } else {
    // The lowest free number is taken, so those of departed peers are used again: with 1 and 3
    // held, the newcomer becomes 2.
    for (int n = 1; n < kMachines; ++n) {
      if (ConnOf(n) < 0) {
        c.machine = n;
        break;
      }
    }
    answer.kind = Kind::Welcome;
    answer.number = static_cast<uint8_t>(c.machine);
  }
  // Goes ahead of SendLobby, so the peer knows its own number before it gets a setup that names
  // owners by number.
  link_->Send(conn, Encode(answer));
  if (answer.kind == Kind::Refuse) {
    Log("host refuses connection " + std::to_string(conn) + " (reason " +
        std::to_string(answer.number) + ")");
    // The entry stays in conns_ without a number until the disconnect is reported or the hello
    // limit removes it.
    link_->Close(conn);
  }
  if (answer.kind == Kind::Welcome) SendLobby(g);
  link_->Flush();
}

void HostSession::TakeWatch(Game& g, int conn, const Message& m) {
  RefuseReason why = Mismatch(m.hello);
  // Left empty on purpose: a mismatch keeps its reason and skips the checks below.
  if (why != RefuseReason{}) {
  } else if (phase_ != Phase::Lobby && phase_ != Phase::Playing) {
    why = RefuseReason::Started;
  } else if (feed_.Watchers() >= kMaxWatchers) {
    why = RefuseReason::Watchers;
  } else if (phase_ == Phase::Playing && !feed_.FromStart()) {
    why = RefuseReason::TooLong;
  }
  Message answer;
  answer.kind = why != RefuseReason{} ? Kind::Refuse : Kind::Welcome;
  answer.number = why != RefuseReason{} ? static_cast<uint8_t>(why) : kWatcherNumber;
  link_->Send(conn, Encode(answer));
  if (answer.kind == Kind::Refuse) {
    Log("host refuses watcher connection " + std::to_string(conn) + " (reason " +
        std::to_string(answer.number) + ")");
    link_->Close(conn);
    link_->Flush();
    return;
  }
  // A watcher is no machine of the game: it leaves the connections the players' rules watch.
  conns_.erase(conn);
  feed_.Add(conn, gate_.Confirmed(), MsSince(Clock::time_point{}));
  Log("host welcomes watcher connection " + std::to_string(conn) + " (" +
      std::to_string(feed_.Watchers()) + " watching)");
  if (phase_ == Phase::Playing) {
    // The start must come before any frame, since frames only mean something on top of that state.
    // A watcher welcomed in the lobby gets it from StartHere instead.
    link_->Send(conn, startBytes_);
    SendFrames(conn, false);
  }
  link_->Flush();
  (void)g;
}

void HostSession::FromWatcher(Game& g, int conn, const std::vector<uint8_t>& bytes) {
  (void)g;
  const std::optional<Message> m = Decode(bytes.data(), bytes.size());
  if (!m) return DropWatcher(conn, DropReason::Garbage);
  if (m->kind != Kind::Watched)
    return DropWatcher(conn, DropReason::NotForWatchers, KindName(m->kind));
  if (!feed_.TakeWatched(conn, m->frame))
    return DropWatcher(conn, DropReason::WatchedNeverSent, std::to_string(m->frame));
  if (phase_ == Phase::Playing) {
    // The acknowledgement may have opened the watcher's window, so what now fits goes out without
    // waiting for the next confirmed frame.
    SendFrames(conn, false);
    link_->Flush();
  }
}

void HostSession::SendFrames(int conn, bool all) {
  for (const Frames& f : feed_.Due(conn, all)) {
    Message m;
    m.kind = Kind::Frames;
    m.frames = f;
    link_->Send(conn, Encode(m));
  }
}

void HostSession::DropWatcher(int conn, DropReason why, const std::string& detail) {
  if (!feed_.Has(conn)) return;
  Log("host drops watcher connection " + std::to_string(conn) + ": " + DropText(why) +
      (detail.empty() ? std::string() : " (" + detail + ")"));
  if (why != DropReason::Disconnected) link_->Drop(conn);
  feed_.Remove(conn);
}

void HostSession::Confirmed(uint32_t, const FrameInput& in) {
  // Kept even while nobody watches, because a watcher who joins later needs the frames from the
  // start.
  feed_.Keep(in);
  if (feed_.Watchers() == 0) return;
  for (const int conn : feed_.Ids()) SendFrames(conn, false);
  link_->Flush();
}

void HostSession::TakeClaim(Game& g, int machine, const Message& m) {
  for (int p = 0; p < kPlayerSlots; ++p) {
    const size_t i = static_cast<size_t>(p);
    // The number is the whole wish, one bit a slot, not a change to it: 0b0101 asks for slots 0
    // and 2 and gives back 1 and 3 if this machine held them.
    const bool wants = (m.number >> p) & 1;
    // A slot the host's own players hold is not to be had.
    if (wants && claims_[i] == kNoOwner && !g.PlayerSlot[i].Present) {
      claims_[i] = static_cast<uint8_t>(machine);
      g.PlayerSlot[i].Present = 1;
    } else if (!wants && claims_[i] == machine) {
      claims_[i] = kNoOwner;
      g.PlayerSlot[i].Present = 0;
    }
    // Comes after the claim is settled, so a slot won by this very message gets its hero too, and
    // one held by somebody else is left alone.
    if (claims_[i] == machine) ChooseHero(g, p, m.lobby.character[i]);
  }
  // Sent even when nothing was won, so that a peer who lost a slot sees who has it.
  SendLobby(g);
}

void HostSession::TakeInputs(Game& g, int conn, int machine, const Inputs& in) {
  if (phase_ != Phase::Playing) return Drop(g, conn, DropReason::InputsOutsideGame);
  if (in.machine != machine) return Drop(g, conn, DropReason::InputsInOthersName);
  Lockstep& steps = gate_.Steps();
  if (!kept_.TakeAcks(conn, in, steps.Machines())) return Drop(g, conn, DropReason::AcksNeverSent);
  // Messages repeat frames not yet acknowledged, so the new ones are found by comparing before and
  // after: with 100 wanted and frames 98 to 103 taken, `after` is 104 and frames 100 to 103 are
  // new.
  const uint32_t before = steps.NextFrom(machine);
  if (const Outcome<> taken = gate_.Receive(in); !taken)
    return Drop(g, conn, DropReason::BadInputs, taken.Failure().reason);
  const uint32_t after = steps.NextFrom(machine);
  // Follows Receive, so that only accepted input is passed on. Trim comes next, so that frames
  // just acknowledged don't count against the limit.
  kept_.Keep(machine, in, before, after);
  kept_.Trim();
  // A receiver that lets too much input pile up unacknowledged is cut off.
  if (const int laggard = kept_.OverLimit().second; laggard >= 0)
    Drop(g, laggard, DropReason::NoAcks);
  // The laggard may have been the sender itself, in which case its input is not passed on from
  // here.
  if (phase_ != Phase::Playing || !conns_.count(conn)) return;
  // New input goes on to the others at once, not at this machine's next frame.
  if (after > before) {
    for (const auto& [other, o] : conns_) {
      if (o.machine > 0 && other != conn)
        SendLacked(other, static_cast<uint8_t>(1 << o.machine), machine, false);
    }
    link_->Flush();
  }
}

// KeptInputs::Begin clears the receivers, so this has to run after it. The machine number given
// keeps a peer from being sent its own input.
void HostSession::AddReceivers() {
  for (const auto& [conn, c] : conns_) {
    if (c.machine > 0) kept_.AddReceiver(conn, c.machine);
  }
}

void HostSession::SendLackedToAll(bool reliable) {
  for (const auto& [conn, c] : conns_) {
    // A machine that has left the game gets no more input, even if its connection is still there;
    // -1 asks for every other machine's input.
    if (c.machine > 0 && gate_.Steps().Plays(c.machine))
      SendLacked(conn, static_cast<uint8_t>(1 << c.machine), -1, reliable);
  }
}

void HostSession::LobbyFrame(Game& g, bool started) {
  if (started) return StartHere(g);
  // A peer's player stays in, whatever the host clicks; a change is shared at once.
  for (int p = 0; p < kPlayerSlots; ++p) {
    const size_t i = static_cast<size_t>(p);
    if (claims_[i] != kNoOwner) g.PlayerSlot[i].Present = 1;
  }
  if (LobbySignature(g) != lobbySent_) SendLobby(g);
}

void HostSession::SendLobby(Game& g) {
  // Noted on every send, whoever asked for it, so LobbyFrame doesn't share the same setup again on
  // the next frame.
  lobbySent_ = LobbySignature(g);
  Message m;
  m.kind = Kind::Lobby;
  m.lobby.mode = static_cast<uint8_t>(CodeNumber(g.GameMode));
  // Bit 0 is the host; with peers 1 and 3 the mask becomes 1 + 2 + 8 = 11.
  m.lobby.machines = 1;
  for (const auto& [conn, c] : conns_) {
    if (c.machine > 0) m.lobby.machines |= static_cast<uint8_t>(1 << c.machine);
  }
  for (int p = 0; p < kPlayerSlots; ++p) {
    const size_t i = static_cast<size_t>(p);
    // A claim wins over Present, which is set for claimed slots too; present without a claim means
    // one of the host's own players, machine 0.
    m.lobby.owner[i] = claims_[i] != kNoOwner    ? claims_[i]
                       : g.PlayerSlot[i].Present ? uint8_t{0}
                                                 : kNoOwner;
    m.lobby.character[i] = static_cast<uint8_t>(g.PlayerSlot[i].CharacterIndex);
    m.lobby.computer[i] = std::min(g.Computers.Computer[i], kMaxComputerLevel);
  }
  m.lobby.arena = g.Battle.Arena;
  m.lobby.roundsToWin = g.Battle.RoundsToWin;
  Broadcast(Encode(m));
  link_->Flush();
}

void HostSession::StartHere(Game& g) {
  // The press that started the game is over: every machine begins with the button up.
  g.MouseHeld = 0;
  Message m;
  m.kind = Kind::Start;
  // Drawn here alone and sent with the start, so that all machines work from one seed.
  m.start.clockSeed =
      static_cast<uint64_t>(Clock::now().time_since_epoch().count()) ^ g.Random.State();
  m.start.machines = 1;
  for (const auto& [conn, c] : conns_) {
    if (c.machine > 0) m.start.machines |= static_cast<uint8_t>(1 << c.machine);
  }
  for (int p = 0; p < kPlayerSlots; ++p) {
    const size_t i = static_cast<size_t>(p);
    if (!g.PlayerSlot[i].Present) continue;
    m.start.owner[i] = claims_[i] != kNoOwner ? claims_[i] : uint8_t{0};
  }
  // Taken after the mouse button is cleared above, so the state that is sent has it up as well.
  m.start.state = PlayStateBytes(g);
  // Encoded once and kept: peers, present watchers and those who come mid-game all get the same
  // bytes.
  startBytes_ = Encode(m);
  Broadcast(startBytes_);
  feed_.Begin();
  for (const int conn : feed_.Ids()) link_->Send(conn, startBytes_);
  link_->Flush();
  // ENet counts a packet when it goes out: the start's bytes are all counted once flushed,
  // though they may be sent again.
  Begin(g, m.start);
}

void HostSession::Closing(const Ending& e, bool wasPlaying) {
  // Peers get no Stop for a game played out, nor when the host leaves from the lobby, where the
  // closed connection has to do.
  if (e.reason == EndReason::OutOfStep || (e.reason == EndReason::Left && wasPlaying)) {
    Message m;
    m.kind = Kind::Stop;
    m.number = static_cast<uint8_t>(e.reason == EndReason::OutOfStep ? StopReason::OutOfStep
                                                                     : StopReason::HostLeft);
    m.frame = e.frame;
    Broadcast(Encode(m));
    link_->Flush();
  }
  // Watchers get every frame still due, and the word that there are no more.
  Message last;
  last.kind = Kind::Stop;
  last.number = static_cast<uint8_t>(e.reason == EndReason::PlayedOut   ? StopReason::Over
                                     : e.reason == EndReason::OutOfStep ? StopReason::OutOfStep
                                                                        : StopReason::HostLeft);
  last.frame = e.frame;
  for (const int conn : feed_.Ids()) {
    // The order matters: remaining frames, then the Stop that says no more follow, then the close.
    if (wasPlaying) SendFrames(conn, true);
    link_->Send(conn, Encode(last));
    link_->Close(conn);
  }
  link_->Flush();
  // A game played out: the others close their side once they have what they need.
  if (e.reason == EndReason::PlayedOut) return;
  // Entries stay in the map until each disconnect is reported, and Delivered is true only once it
  // is empty.
  for (const auto& [conn, c] : conns_) link_->Close(conn);
}

}  // namespace vt::net
