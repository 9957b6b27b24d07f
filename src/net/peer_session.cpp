#include "net/peer_session.h"

#include <charconv>

#include "engine/text_catalogue.h"
#include "net/enet_link.h"
#include "net/lobby_setup.h"
#include "replay/data_files.h"
#include "state/codes.h"
#include "state/play_state.h"

namespace vt::net {
namespace {

// The longest name a host may have.
constexpr size_t kMaxHostName = 253;

}  // namespace

bool PeerSession::ParseAddress(const std::string& text, std::string& address, uint16_t& port) {
  const size_t colon = text.find(':');
  address = text.substr(0, colon);
  port = kDefaultPort;
  if (address.empty() || address.size() > kMaxHostName) return false;
  for (char c : address) {
    const bool ok = (c >= '0' && c <= '9') || c == '.' || c == '-' || (c >= 'a' && c <= 'z') ||
                    (c >= 'A' && c <= 'Z');
    if (!ok) return false;
  }
  if (colon == std::string::npos) return true;
  const std::string digits = text.substr(colon + 1);
  uint16_t value = 0;
  const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || res.ec != std::errc() || res.ptr != digits.data() + digits.size() ||
      value < 1)
    return false;
  port = value;
  return true;
}

Outcome<PeerSession::HostLink> PeerSession::ConnectToHost(const std::string& where) {
  std::string address;
  uint16_t port = 0;
  if (!ParseAddress(where, address, port)) {
    return Fail(Tr("Адрес «") + where + Tr("» не понят: нужен вида 192.168.1.5 или 192.168.1.5:") +
                    std::to_string(kDefaultPort) + ".",
                "an address not understood: " + where);
  }
  Outcome<std::unique_ptr<Link>> link = EnetLink::Connect(address, port);
  if (!link) {
    // The player reads the link's Russian words; its English is for the log.
    return Fail(Tr("Не удалось подключиться к ") + where + ": " + link.Failure().message,
                link.Failure().reason);
  }
  return HostLink{std::move(*link), address + ":" + std::to_string(port)};
}

Outcome<std::unique_ptr<NetGame>> PeerSession::Open(replay::ReplayHost& clock,
                                                    const std::string& where) {
  Outcome<HostLink> host = ConnectToHost(where);
  if (!host) return host.Failure();
  return std::unique_ptr<NetGame>(
      new PeerSession(clock, std::move(host->link), std::move(host->where)));
}

PeerSession::PeerSession(replay::ReplayHost& clock, std::unique_ptr<Link> link, std::string where)
    : NetGame(clock, std::move(link), Phase::Connecting), where_(std::move(where)) {}

uint32_t PeerSession::RoundTripMs() const {
  if (!link_) return 0;
  return hostConn_ >= 0 ? link_->RoundTripMs(hostConn_) : 0;
}

void PeerSession::Claim(Game& g, uint8_t slots) {
  NetGame::Claim(g, slots);
  SendClaim(g, slots);
}

void PeerSession::SendClaim(const Game& g, uint8_t slots) {
  if (hostConn_ < 0) return;
  Message m;
  m.kind = Kind::Claim;
  m.number = static_cast<uint8_t>(slots & ((1 << kPlayerSlots) - 1));
  for (int p = 0; p < kPlayerSlots; ++p) {
    const size_t i = static_cast<size_t>(p);
    m.lobby.character[i] = static_cast<uint8_t>(g.PlayerSlot[i].CharacterIndex);
  }
  claimed_ = m.number;
  lobbySent_ = LobbySignature(g);
  link_->Send(hostConn_, Encode(m));
  link_->Flush();
}

void PeerSession::OnConnected(Game&, int conn) {
  hostConn_ = conn;
  Message m;
  m.kind = Kind::Hello;
  m.hello.gameVersion = replay::GameVersion();
  m.hello.dataHash = replay::DataFilesHash();
  link_->Send(conn, Encode(m));
  link_->Flush();
}

void PeerSession::OnDisconnected(Game& g, int conn) {
  // A connection that never came about is told at once, though it never had a number.
  if (conn != hostConn_ && phase_ != Phase::Connecting) return;
  hostConn_ = -1;
  kept_.RemoveReceiver(conn);
  if (phase_ == Phase::Connecting) {
    End(g, EndReason::NoAnswer);
  } else if (phase_ == Phase::Lobby || phase_ == Phase::Playing) {
    End(g, EndReason::HostLeft);
  }
}

void PeerSession::OnReceived(Game& g, int conn, const std::vector<uint8_t>& bytes) {
  if (conn != hostConn_) return;
  const std::optional<Message> m = Decode(bytes.data(), bytes.size());
  if (!m) return End(g, EndReason::HostGarbage);
  Received(g, *m);
}

void PeerSession::Received(Game& g, const Message& m) {
  switch (m.kind) {
    case Kind::Welcome:
      if (phase_ != Phase::Connecting) return;
      machine_ = m.number;
      phase_ = Phase::Lobby;
      phaseSince_ = Clock::now();
      return;
    case Kind::Refuse: {
      Ending e{EndReason::Refused};
      e.refused = static_cast<RefuseReason>(m.number);
      return End(g, e);
    }
    case Kind::Lobby:
      if (phase_ != Phase::Lobby) return;
      return TakeLobby(g, m.lobby);
    case Kind::Start:
      if (phase_ != Phase::Lobby) return;
      return Begin(g, m.start);
    case Kind::Inputs:
      // Unsequenced inputs may overtake the start; they come again.
      if (phase_ != Phase::Playing) return;
      return TakeInputs(g, m.inputs);
    case Kind::Hash: {
      if (phase_ == Phase::Ended) return HashAfterEnd(0, m.hash);
      if (phase_ != Phase::Playing) return;
      // The host sends its own hashes only.
      const HashCheck::Result r = check_.Their(0, m.hash, gate_.Frame());
      if (!r.refused.empty()) return End(g, EndReason::HostBadHash);
      if (r.differ) End(g, Ending{EndReason::OutOfStep, r.frame});
      return;
    }
    case Kind::Gone:
      if (phase_ != Phase::Playing) return;
      gate_.Leave(m.gone.machine, m.gone.frame);
      Depart(m.gone.machine);
      return;
    case Kind::Stop:
      if (phase_ != Phase::Playing && phase_ != Phase::Lobby) return;
      if (static_cast<StopReason>(m.number) == StopReason::HeldUp)
        return End(g, EndReason::HeldUpHere);
      if (static_cast<StopReason>(m.number) == StopReason::OutOfStep)
        return End(g, Ending{EndReason::OutOfStep, m.frame});
      return End(g, EndReason::HostLeft);
    default:
      return End(g, EndReason::HostGarbage);
  }
}

void PeerSession::TakeLobby(Game& g, const Lobby& l) {
  // The setup as the host has it, shown here.
  lobby_ = l;
  lobbyHad_ = true;
  TakeHostChoices(g, lobby_);
  lobbyOwner_ = l.owner;
  for (int p = 0; p < kPlayerSlots; ++p) {
    const size_t i = static_cast<size_t>(p);
    g.PlayerSlot[i].Present = l.owner[i] != kNoOwner || ((claimed_ >> p) & 1) ? 1 : 0;
    // The others' heroes as they chose them; this machine's own as chosen here.
    if (l.owner[i] != machine_) ChooseHero(g, p, l.character[i]);
  }
  lobbySent_ = LobbySignature(g);  // what the host says needs no claim back
}

void PeerSession::TakeInputs(Game& g, const Inputs& in) {
  Lockstep& steps = gate_.Steps();
  const uint8_t own = static_cast<uint8_t>(steps.Machines() & (1 << machine_));
  if (in.machine == machine_ || !kept_.TakeAcks(hostConn_, in, own) || !gate_.Receive(in))
    return End(g, EndReason::HostBadInputs);
  kept_.Trim();
  if (kept_.OverLimit().first >= 0) End(g, EndReason::HostNoAcks);
}

void PeerSession::Watch(Game& g) {
  // A peer answers for the host alone: the others' delays are the host's to judge.
  if (StalledMachine(1) >= 0) End(g, EndReason::HostHoldsUp);
}

void PeerSession::LobbyTick(Game& g) {
  // Only the host starts the game: a peer's «В БОЙ!» does nothing.
  if (g.ScreenState == Screen::ssSetup) g.MouseHeld = 0;
}

void PeerSession::LobbyFrame(Game& g, bool) {
  if (g.ScreenState != Screen::ssSetup) return;
  // The mode, the computer players and the battle's choices are the host's: a click here
  // changes nothing.
  if (lobbyHad_) TakeHostChoices(g, lobby_);
  // The slots switched on here are this machine's claim, but for those others hold.
  uint8_t mask = 0;
  for (int p = 0; p < kPlayerSlots; ++p) {
    const size_t i = static_cast<size_t>(p);
    const bool free = lobbyOwner_[i] == kNoOwner || lobbyOwner_[i] == machine_;
    if (g.PlayerSlot[i].Present && free) mask |= static_cast<uint8_t>(1 << p);
  }
  if (mask != claimed_ || LobbySignature(g) != lobbySent_) SendClaim(g, mask);
}

bool PeerSession::TakeStartState(Game& g, const Start& s) {
  const Outcome<> taken = ReadPlayStateBytes(s.state, g);
  if (!taken) Log(taken.Failure().reason);
  return taken.Ok();
}

void PeerSession::AddReceivers() {
  if (hostConn_ >= 0) kept_.AddReceiver(hostConn_, 0);
}

void PeerSession::SendLackedToAll(bool reliable) {
  if (hostConn_ < 0) return;
  // What this machine has of the others' input, which the host sends it.
  const uint8_t others = static_cast<uint8_t>(gate_.Steps().Machines() & ~(1 << machine_));
  SendLacked(hostConn_, others, machine_, reliable);
}

void PeerSession::Tell(const std::vector<uint8_t>& bytes) {
  if (hostConn_ >= 0) link_->Send(hostConn_, bytes);
}

void PeerSession::Closing(const Ending&, bool) {
  if (hostConn_ >= 0) link_->Close(hostConn_);
}

}  // namespace vt::net
