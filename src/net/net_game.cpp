#include "net/net_game.h"

#include <algorithm>
#include <bit>
#include <charconv>

#include "engine/key_codes.h"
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

int64_t MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t)
      .count();
}

std::string Text(RefuseReason r) {
  switch (r) {
    case RefuseReason::Version:
      return "Хозяин играет другой версией игры: сыграть вместе нельзя.";
    case RefuseReason::DataFiles:
      return "У хозяина другие файлы игры (уровни, картинки или персонажи): сыграть вместе "
             "нельзя.";
    case RefuseReason::Full:
      return "В этой игре уже четыре машины: мест нет.";
    case RefuseReason::Started:
      return "Эта игра уже идёт: присоединиться можно только до начала.";
  }
  return "Хозяин отказал в подключении.";
}

std::string PlayerNumber(int machine) {
  return std::to_string(machine + 1);
}

}  // namespace

// Slot p shows hero c, as a click on its figure would choose it; a hero the records do not
// have is left as it is.
static void ChooseHero(Game& g, int p, int c) {
  if (c < 0 || c >= static_cast<int>(g.PlayerStack.size())) return;
  PlayerSlotRecord& slot = g.PlayerSlot[static_cast<size_t>(p)];
  if (slot.CharacterIndex == c) return;
  slot.CharacterIndex = c;
  slot.Character = g.PlayerStack[static_cast<size_t>(c)];
  if (slot.Sprite) slot.Sprite->SetPicture(&g.PlayerImageList, slot.Character.ImageIndex);
}

uint64_t NetGame::LobbySignature(const Game& g) {
  uint64_t sig = static_cast<uint64_t>(CodeNumber(g.GameMode));
  for (const PlayerSlotRecord& slot : g.PlayerSlot) {
    sig = sig * 1000003 + slot.Present;
    sig = sig * 1000003 + static_cast<uint64_t>(slot.CharacterIndex);
  }
  for (const uint8_t c : g.Computers.Computer) sig = sig * 1000003 + c;
  sig = sig * 1000003 + g.Battle.Arena;
  sig = sig * 1000003 + g.Battle.RoundsToWin;
  return sig;
}

// The host's choices that only it makes, as its lobby message has them: the mode, who is a
// computer player, the battle's arena and rounds.
static void TakeHostChoices(Game& g, const Lobby& l) {
  g.GameMode = static_cast<Mode>(l.mode);
  for (int p = 0; p < kSlots; ++p)
    g.Computers.Computer[static_cast<size_t>(p)] = l.computer[static_cast<size_t>(p)];
  if (l.arena <= kBattleArenas) g.Battle.Arena = l.arena;
  if (l.roundsToWin <= kMaxRoundsToWin) g.Battle.RoundsToWin = l.roundsToWin;
}

NetGame::~NetGame() {
  clock_.ClockFrom(nullptr);
}

std::string NetGame::Host(uint16_t port) {
  std::string error;
  link_ = Link::Listen(port, kMaxPeers + kPendingPlaces, error);
  if (!link_) return "Не удалось открыть игру на порту " + std::to_string(port) + ": " + error;
  role_ = Role::Host;
  phase_ = Phase::Lobby;
  machine_ = 0;
  discovery_.Answer(link_->Port());
  phaseSince_ = Clock::now();
  return {};
}

bool NetGame::ParseAddress(const std::string& text, std::string& address, uint16_t& port) {
  const size_t colon = text.find(':');
  address = text.substr(0, colon);
  port = kDefaultPort;
  if (address.empty() || address.size() > 253) return false;
  for (char c : address) {
    const bool ok = (c >= '0' && c <= '9') || c == '.' || c == '-' || (c >= 'a' && c <= 'z') ||
                    (c >= 'A' && c <= 'Z');
    if (!ok) return false;
  }
  if (colon == std::string::npos) return true;
  const std::string digits = text.substr(colon + 1);
  unsigned value = 0;
  const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || res.ec != std::errc() || res.ptr != digits.data() + digits.size() ||
      value < 1 || value > 65535)
    return false;
  port = static_cast<uint16_t>(value);
  return true;
}

std::string NetGame::NoAnswer() const {
  return "Не удалось подключиться к " + where_ + ": там никто не отвечает.";
}

std::string NetGame::Join(const std::string& where) {
  std::string address;
  uint16_t port = 0;
  if (!ParseAddress(where, address, port))
    return "Адрес «" + where +
           "» не понят: нужен вида 192.168.1.5 или 192.168.1.5:" + std::to_string(kDefaultPort) +
           ".";
  std::string error;
  link_ = Link::Connect(address, port, error);
  if (!link_) return "Не удалось подключиться к " + where + ": " + error;
  role_ = Role::Peer;
  phase_ = Phase::Connecting;
  where_ = address + ":" + std::to_string(port);
  phaseSince_ = Clock::now();
  return {};
}

int NetGame::Peers() const {
  int n = 0;
  for (const auto& [conn, c] : conns_) n += c.machine > 0 ? 1 : 0;
  return n;
}

void NetGame::Claim(Game& g, uint8_t slots) {
  for (int p = 0; p < kSlots; ++p) {
    if ((slots >> p) & 1) g.PlayerSlot[static_cast<size_t>(p)].Present = 1;
  }
  SendClaim(g, slots);
}

void NetGame::SendClaim(const Game& g, uint8_t slots) {
  if (role_ != Role::Peer || hostConn_ < 0) return;
  Message m;
  m.kind = Kind::Claim;
  m.number = static_cast<uint8_t>(slots & 0x0F);
  for (int p = 0; p < kSlots; ++p) {
    const size_t i = static_cast<size_t>(p);
    m.lobby.character[i] = static_cast<uint8_t>(g.PlayerSlot[i].CharacterIndex);
  }
  claimed_ = m.number;
  lobbySent_ = LobbySignature(g);
  link_->Send(hostConn_, Encode(m));
  link_->Flush();
}

int NetGame::ConnOf(int machine) const {
  for (const auto& [conn, c] : conns_) {
    if (c.machine == machine) return conn;
  }
  return -1;
}

void NetGame::Broadcast(const std::vector<uint8_t>& bytes, int except) {
  for (const auto& [conn, c] : conns_) {
    if (c.machine > 0 && conn != except) link_->Send(conn, bytes);
  }
}

void NetGame::Pump(Game& g, uint32_t waitMs) {
  if (!link_) return;
  if (phase_ == Phase::Lobby) discovery_.Serve();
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
  DropSilentConnections(g, false);
  WatchStalls(g);
  // Lost inputs come again: while this machine waits, it repeats what the others lack, lest
  // they wait for it in turn. Else each frame it runs sends them.
  if (phase_ == Phase::Playing && lockstep_.WaitingFor() >= 0 && MsSince(lastSend_) >= kRepeatMs)
    SendPending();
  // Every wait has its limit.
  if (phase_ == Phase::Connecting && MsSince(phaseSince_) > kWaitLimitMs) {
    End(g, NoAnswer());
  } else if (phase_ == Phase::Playing && WaitingFor() >= 0 && WaitedMs() > kWaitLimitMs) {
    End(g, "Игрок " + PlayerNumber(WaitingFor()) + " не отвечает: сетевая игра остановлена.");
  }
}

void NetGame::OnConnected(Game& g, int conn) {
  if (role_ == Role::Peer) {
    hostConn_ = conn;
    Message m;
    m.kind = Kind::Hello;
    m.hello.gameVersion = replay::GameVersion();
    m.hello.dataHash = replay::DataFilesHash();
    link_->Send(conn, Encode(m));
    link_->Flush();
    return;
  }
  conns_[conn] = Connection{};  // nothing but its hello is taken from it
  DropSilentConnections(g, conns_.size() >= static_cast<size_t>(kMaxPeers + 1 + kPendingPlaces));
}

void NetGame::DropSilentConnections(Game&, bool makeRoom) {
  if (role_ != Role::Host || !link_) return;
  std::vector<int> drop;
  int oldest = -1;
  for (const auto& [conn, c] : conns_) {
    if (c.machine > 0) continue;
    if (MsSince(c.since) > kHelloLimitMs) {
      drop.push_back(conn);
    } else if (oldest < 0 || c.since < conns_.at(oldest).since) {
      oldest = conn;
    }
  }
  if (makeRoom && drop.empty() && oldest >= 0) drop.push_back(oldest);
  for (const int conn : drop) {
    link_->Drop(conn);
    conns_.erase(conn);
  }
}

void NetGame::WatchStalls(Game& g) {
  if (phase_ != Phase::Playing) return;
  // A peer answers for the host alone: the others' delays are the host's to judge.
  const uint8_t lacking = lockstep_.Lacking();
  stalls_.Look(role_ == Role::Host ? lacking : lacking & 1, NowMs());
  const int m = stalls_.OverLimit();
  if (m < 0) return;
  stalls_.Forget(m);
  if (m == machine_) return;  // its own input is never lacking; nothing to give up
  if (role_ == Role::Peer) {
    return End(g, "Хозяин игры слишком долго задерживает игру: сетевая игра остановлена.");
  }
  const int conn = ConnOf(m);
  if (conn < 0) return GiveUp(m);
  Message stop;
  stop.kind = Kind::Stop;
  stop.number = static_cast<uint8_t>(StopReason::HeldUp);
  stop.frame = lockstep_.Frame();
  link_->Send(conn, Encode(stop));
  link_->Flush();
  Drop(g, conn, "holds the others up");
}

void NetGame::OnDisconnected(Game& g, int conn) {
  if (role_ == Role::Peer) {
    // A connection that never came about is told at once, though it never had a number.
    if (conn != hostConn_ && phase_ != Phase::Connecting) return;
    hostConn_ = -1;
    if (phase_ == Phase::Connecting) {
      End(g, NoAnswer());
    } else if (phase_ == Phase::Lobby || phase_ == Phase::Playing) {
      End(g, "Хозяин игры вышел: игра окончена.");
    }
    return;
  }
  const auto it = conns_.find(conn);
  if (it == conns_.end()) return;
  const int machine = it->second.machine;
  conns_.erase(it);
  if (machine <= 0) return;
  if (phase_ == Phase::Playing) {
    GiveUp(machine);
  } else if (phase_ == Phase::Lobby) {
    for (int p = 0; p < kSlots; ++p) {
      const size_t i = static_cast<size_t>(p);
      if (claims_[i] != machine) continue;
      claims_[i] = kNoOwner;
      g.PlayerSlot[i].Present = 0;
    }
    SendLobby(g);
  }
}

void NetGame::Drop(Game& g, int conn, const std::string&) {
  // A peer that breaks the rules is cut off as if it had gone silent.
  link_->Drop(conn);
  OnDisconnected(g, conn);
}

void NetGame::OnReceived(Game& g, int conn, const std::vector<uint8_t>& bytes) {
  const std::optional<Message> m = Decode(bytes.data(), bytes.size());
  if (role_ == Role::Host) {
    if (!m) return Drop(g, conn, "a packet that is no message");
    return HostReceived(g, conn, *m);
  }
  if (conn != hostConn_) return;
  if (!m) return End(g, "Хозяин прислал непонятное: сетевая игра остановлена.");
  PeerReceived(g, *m);
}

void NetGame::HostReceived(Game& g, int conn, const Message& m) {
  const auto it = conns_.find(conn);
  if (it == conns_.end()) return;
  Connection& c = it->second;
  if (c.machine <= 0) {
    if (m.kind != Kind::Hello) return Drop(g, conn, "no hello first");
    Message answer;
    answer.kind = Kind::Refuse;
    if (m.hello.protocol != kProtocolVersion || m.hello.gameVersion != replay::GameVersion()) {
      answer.number = static_cast<uint8_t>(RefuseReason::Version);
    } else if (m.hello.dataHash != replay::DataFilesHash()) {
      answer.number = static_cast<uint8_t>(RefuseReason::DataFiles);
    } else if (phase_ != Phase::Lobby) {
      answer.number = static_cast<uint8_t>(RefuseReason::Started);
    } else if (Peers() >= kMaxPeers) {
      answer.number = static_cast<uint8_t>(RefuseReason::Full);
    } else {
      for (int n = 1; n < kMachines; ++n) {
        if (ConnOf(n) < 0) {
          c.machine = n;
          break;
        }
      }
      answer.kind = Kind::Welcome;
      answer.number = static_cast<uint8_t>(c.machine);
    }
    link_->Send(conn, Encode(answer));
    if (answer.kind == Kind::Refuse) link_->Close(conn);
    if (answer.kind == Kind::Welcome) SendLobby(g);
    link_->Flush();
    return;
  }
  // After the game the others may still be finishing theirs: what they send is needed by
  // nobody now, and cutting them off would lose what is still on its way to them.
  if (phase_ == Phase::Ended) return;
  switch (m.kind) {
    case Kind::Claim: {
      if (phase_ != Phase::Lobby) return;  // too late; not a fault
      for (int p = 0; p < kSlots; ++p) {
        const size_t i = static_cast<size_t>(p);
        const bool wants = (m.number >> p) & 1;
        // A slot the host's own players hold is not to be had.
        if (wants && claims_[i] == kNoOwner && !g.PlayerSlot[i].Present) {
          claims_[i] = static_cast<uint8_t>(c.machine);
          g.PlayerSlot[i].Present = 1;
        } else if (!wants && claims_[i] == c.machine) {
          claims_[i] = kNoOwner;
          g.PlayerSlot[i].Present = 0;
        }
        if (claims_[i] == c.machine) ChooseHero(g, p, m.lobby.character[i]);
      }
      SendLobby(g);
      return;
    }
    case Kind::Inputs: {
      if (phase_ != Phase::Playing) return Drop(g, conn, "inputs outside a game");
      if (m.inputs.machine != c.machine) return Drop(g, conn, "inputs in another's name");
      if (!TakeAcks(m.inputs, c.has)) return Drop(g, conn, "acknowledges input never sent");
      const uint32_t before = lockstep_.NextFrom(c.machine);
      if (!lockstep_.Receive(m.inputs).empty()) return Drop(g, conn, "bad inputs");
      const uint32_t after = lockstep_.NextFrom(c.machine);
      Keep(c.machine, m.inputs, before, after);
      Trim();
      CheckKeptBound(g);
      if (phase_ != Phase::Playing || !conns_.count(conn)) return;
      // New input goes on to the others at once, not at this machine's next frame.
      if (after > before) {
        for (const auto& [other, o] : conns_) {
          if (o.machine > 0 && other != conn)
            SendPendingTo(other, o.machine, o.has, c.machine, false);
        }
        link_->Flush();
      }
      return;
    }
    case Kind::Hash: {
      if (phase_ != Phase::Playing) return;
      if (m.hash.machine != c.machine) return Drop(g, conn, "a hash in another's name");
      const HashCheck::Result r =
          hashes_.Their(c.machine, m.hash.frame, m.hash.hash, lockstep_.Frame());
      if (!r.refused.empty()) return Drop(g, conn, r.refused);
      if (r.differ) Stop(g, StopReason::OutOfStep, r.frame);
      return;
    }
    default:
      return Drop(g, conn, "a message only a host sends");
  }
}

void NetGame::PeerReceived(Game& g, const Message& m) {
  switch (m.kind) {
    case Kind::Welcome:
      if (phase_ != Phase::Connecting) return;
      machine_ = m.number;
      phase_ = Phase::Lobby;
      phaseSince_ = Clock::now();
      return;
    case Kind::Refuse:
      return End(g, Text(static_cast<RefuseReason>(m.number)));
    case Kind::Lobby:
      if (phase_ != Phase::Lobby) return;
      // The setup as the host has it, shown here.
      lobby_ = m.lobby;
      lobbyHad_ = true;
      TakeHostChoices(g, lobby_);
      lobbyOwner_ = m.lobby.owner;
      for (int p = 0; p < kSlots; ++p) {
        const size_t i = static_cast<size_t>(p);
        g.PlayerSlot[i].Present = m.lobby.owner[i] != kNoOwner || ((claimed_ >> p) & 1) ? 1 : 0;
        // The others' heroes as they chose them; this machine's own as chosen here.
        if (m.lobby.owner[i] != machine_) ChooseHero(g, p, m.lobby.character[i]);
      }
      lobbySent_ = LobbySignature(g);  // what the host says needs no claim back
      return;
    case Kind::Start:
      if (phase_ != Phase::Lobby) return;
      return Begin(g, m.start);
    case Kind::Inputs:
      // Unsequenced inputs may overtake the start; they come again.
      if (phase_ != Phase::Playing) return;
      if (m.inputs.machine == machine_ || !TakeAcks(m.inputs, hostHas_) ||
          !lockstep_.Receive(m.inputs).empty())
        return End(g, "Хозяин прислал неверные ходы: сетевая игра остановлена.");
      Trim();
      CheckKeptBound(g);
      return;
    case Kind::Hash: {
      if (phase_ != Phase::Playing) return;
      // The host sends its own hashes only.
      const HashCheck::Result r =
          m.hash.machine != 0 ? HashCheck::Result{"a hash in another's name"}
                              : hashes_.Their(0, m.hash.frame, m.hash.hash, lockstep_.Frame());
      if (!r.refused.empty())
        return End(g, "Хозяин прислал неверную сверку: сетевая игра остановлена.");
      if (r.differ) Stop(g, StopReason::OutOfStep, r.frame);
      return;
    }
    case Kind::Gone:
      if (phase_ != Phase::Playing) return;
      lockstep_.Leave(m.gone.machine, m.gone.frame);
      Departed(m.gone.machine);
      return;
    case Kind::Stop:
      if (phase_ != Phase::Playing && phase_ != Phase::Lobby) return;
      if (static_cast<StopReason>(m.number) == StopReason::HeldUp) {
        return End(g, "Эта машина слишком долго задерживала других: хозяин отключил её.");
      }
      if (static_cast<StopReason>(m.number) == StopReason::OutOfStep) {
        return End(g, "Игры на машинах разошлись (кадр " + std::to_string(m.frame) +
                          "): сетевая игра остановлена. Запись игры сохранена.");
      }
      return End(g, "Хозяин игры вышел: игра окончена.");
    default:
      return End(g, "Хозяин прислал непонятное: сетевая игра остановлена.");
  }
}

void NetGame::SendLobby(Game& g) {
  lobbySent_ = LobbySignature(g);
  Message m;
  m.kind = Kind::Lobby;
  m.lobby.mode = static_cast<uint8_t>(CodeNumber(g.GameMode));
  m.lobby.machines = 1;
  for (const auto& [conn, c] : conns_) {
    if (c.machine > 0) m.lobby.machines |= static_cast<uint8_t>(1 << c.machine);
  }
  for (int p = 0; p < kSlots; ++p) {
    const size_t i = static_cast<size_t>(p);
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

void NetGame::StartHere(Game& g) {
  // The press that started the game is over: every machine begins with the button up.
  g.MouseHeld = 0;
  Message m;
  m.kind = Kind::Start;
  m.start.clockSeed =
      static_cast<uint64_t>(Clock::now().time_since_epoch().count()) ^ g.Random.State();
  m.start.machines = 1;
  for (const auto& [conn, c] : conns_) {
    if (c.machine > 0) m.start.machines |= static_cast<uint8_t>(1 << c.machine);
  }
  for (int p = 0; p < kSlots; ++p) {
    const size_t i = static_cast<size_t>(p);
    if (!g.PlayerSlot[i].Present) continue;
    m.start.owner[i] = claims_[i] != kNoOwner ? claims_[i] : uint8_t{0};
  }
  m.start.state = PlayStateBytes(g);
  Broadcast(Encode(m));
  link_->Flush();
  Begin(g, m.start);
  // ENet counts a packet when it goes out: the start's bytes are all counted once flushed,
  // though they may be sent again.
  sentAtStart_ = BytesSent();
}

void NetGame::Begin(Game& g, const Start& s) {
  localBindings_ = g.KeyBindings;
  if (role_ == Role::Peer && !ReadPlayStateBytes(s.state, g)) {
    return End(g, "Хозяин прислал игру, которую здесь не сыграть: сетевая игра остановлена.");
  }
  lockstep_.Begin(s.owner, s.machines);
  sentAtStart_ = BytesSent();
  clockSeed_ = s.clockSeed;
  clockReads_ = 0;
  // Every level start seeds the generator from the clock: the same readings everywhere.
  clock_.ClockFrom([this] { return clockSeed_ + 7919 * ++clockReads_; });
  nextSend_ = kLeadFrames;
  for (int k = 0; k < kMachines; ++k) {
    const size_t i = static_cast<size_t>(k);
    kept_[i].clear();
    keptFirst_[i] = kLeadFrames;
    hostHas_[i] = kLeadFrames;
  }
  for (auto& [conn, c] : conns_) c.has.fill(kLeadFrames);
  hashes_.Reset();
  stalls_.Reset();
  goneSlots_ = 0;
  departures_.clear();
  g.Network.goneSlots = 0;
  lastSend_ = Clock::now();
  delay_ = kLeadFrames;
  // The round trip is known from the lobby's messages: the delay follows it from the start.
  AdjustDelay();
  if (fixedDelay_) delay_ = fixedDelay_;
  lastScreen_ = g.ScreenState;
  clicked_ = false;
  phase_ = Phase::Playing;
  phaseSince_ = Clock::now();
}

int NetGame::WaitingFor() const {
  return phase_ == Phase::Playing ? lockstep_.WaitingFor() : -1;
}

int64_t NetGame::WaitedMs() const {
  return waiting_ ? MsSince(waitSince_) : 0;
}

LocalInput NetGame::ReadKeyboard(const Game& g) {
  LocalInput in;
  in.escape = g.Keyboard.IsDown(vk::Escape);
  in.click = clicked_;
  for (int p = 0; p < kSlots; ++p) {
    uint8_t bits = 0;
    for (int a = actUp; a <= actBomb; ++a) {
      if (g.Keyboard.IsDown(localBindings_[static_cast<size_t>(p * 5 + a)]))
        bits |= static_cast<uint8_t>(1 << a);
    }
    in.actions[static_cast<size_t>(p)] = bits;
  }
  return in;
}

void NetGame::SendInputs(const Game& g) {
  LocalInput in = source_ ? source_(g) : ReadKeyboard(g);
  in.escape = in.escape || g.Keyboard.IsDown(vk::Escape);
  in.click = in.click || clicked_;
  clicked_ = false;
  const uint8_t own = OwnSlots();
  std::vector<uint8_t> frame{
      static_cast<uint8_t>((in.escape ? kFlagEscape : 0) | (in.click ? kFlagClick : 0))};
  for (int p = 0; p < kSlots; ++p) {
    if ((own >> p) & 1) frame.push_back(in.actions[static_cast<size_t>(p)] & kActionBits);
  }
  // A longer delay repeats this input over the frames it opens; a shorter one waits until
  // the frames sent already have run.
  const uint32_t target = lockstep_.Frame() + delay_;
  Inputs mine;
  mine.machine = static_cast<uint8_t>(machine_);
  mine.slots = own;
  mine.first = nextSend_;
  while (nextSend_ <= target && mine.frames.size() < kMaxFramesPerInputs) {
    // A click or Escape counts once, in the first of the frames.
    mine.frames.push_back(frame);
    frame[0] &= static_cast<uint8_t>(~kFlagClick);
    ++nextSend_;
  }
  if (!mine.frames.empty()) {
    lockstep_.Receive(mine);
    Keep(machine_, mine, mine.first, nextSend_);
    // With nobody left to send to, nothing is kept.
    Trim();
  }
  SendPending();
}

void NetGame::SendPending(bool reliable) {
  if (!link_) return;
  lastSend_ = Clock::now();
  if (role_ == Role::Host) {
    for (const auto& [conn, c] : conns_) {
      if (c.machine > 0 && lockstep_.Plays(c.machine))
        SendPendingTo(conn, c.machine, c.has, -1, reliable);
    }
  } else if (hostConn_ >= 0) {
    SendPendingTo(hostConn_, 0, hostHas_, machine_, reliable);
  }
  link_->Flush();
}

void NetGame::SendPendingTo(int conn, int to, const std::array<uint32_t, kMachines>& has, int only,
                            bool reliable) {
  Message m;
  m.kind = Kind::Inputs;
  // What this machine has of the input `to` sends it: a peer sends its own only, the host
  // everyone's.
  m.inputs.ackMask = role_ == Role::Host
                         ? static_cast<uint8_t>(1 << to)
                         : static_cast<uint8_t>(lockstep_.Machines() & ~(1 << machine_));
  for (int k = 0; k < kMachines; ++k) m.inputs.ack[static_cast<size_t>(k)] = lockstep_.NextFrom(k);
  bool sent = false;
  for (int k = 0; k < kMachines; ++k) {
    const size_t i = static_cast<size_t>(k);
    if (k == to || (only >= 0 && k != only) || kept_[i].empty()) continue;
    uint32_t from = std::max(has[i], keptFirst_[i]);
    // Unreliably the first 32 frames lacked are enough: more follow with the next frame.
    do {
      const uint32_t end = std::min(KeptEnd(k), from + static_cast<uint32_t>(kMaxFramesPerInputs));
      if (from >= end) break;
      m.inputs.machine = static_cast<uint8_t>(k);
      m.inputs.slots = lockstep_.SlotsOf(k);
      m.inputs.first = from;
      m.inputs.frames.assign(kept_[i].begin() + (from - keptFirst_[i]),
                             kept_[i].begin() + (end - keptFirst_[i]));
      const std::vector<uint8_t> bytes = Encode(m);
      reliable ? link_->Send(conn, bytes) : link_->SendUnreliable(conn, bytes);
      sent = true;
      from = end;
    } while (reliable);
  }
  if (!sent && only < 0) {
    // Nothing lacked: the acknowledgement alone, so the other side stops repeating.
    m.inputs.machine = static_cast<uint8_t>(machine_);
    m.inputs.slots = OwnSlots();
    m.inputs.first = nextSend_;
    m.inputs.frames.clear();
    link_->SendUnreliable(conn, Encode(m));
  }
}

bool NetGame::TakeAcks(const Inputs& in, std::array<uint32_t, kMachines>& has) const {
  for (int k = 0; k < kMachines; ++k) {
    const size_t i = static_cast<size_t>(k);
    if (!((in.ackMask >> k) & 1) || !lockstep_.Plays(k)) continue;
    const uint32_t sent = role_ == Role::Host ? lockstep_.NextFrom(k) : nextSend_;
    if (role_ == Role::Peer && k != machine_) continue;  // the host has the others' from them
    if (in.ack[i] > sent) return false;
    has[i] = std::max(has[i], in.ack[i]);
  }
  return true;
}

void NetGame::Keep(int machine, const Inputs& in, uint32_t from, uint32_t to) {
  const size_t i = static_cast<size_t>(machine);
  if (role_ == Role::Peer && machine != machine_) return;
  for (uint32_t f = std::max(from, KeptEnd(machine)); f < to; ++f)
    kept_[i].push_back(in.frames[f - in.first]);
}

void NetGame::Trim() {
  for (int k = 0; k < kMachines; ++k) {
    const size_t i = static_cast<size_t>(k);
    uint32_t lowest = KeptEnd(k);
    if (role_ == Role::Host) {
      for (const auto& [conn, c] : conns_) {
        if (c.machine > 0 && c.machine != k && lockstep_.Plays(c.machine))
          lowest = std::min(lowest, c.has[i]);
      }
    } else {
      lowest = std::min(lowest, hostHas_[i]);
    }
    while (keptFirst_[i] < lowest && !kept_[i].empty()) {
      kept_[i].pop_front();
      ++keptFirst_[i];
    }
  }
}

void NetGame::BeforeTick(Game& g, replay::GameCalls& calls) {
  // Only the host starts the game: a peer's «В БОЙ!» does nothing.
  if (phase_ == Phase::Lobby && role_ == Role::Peer && g.ScreenState == Screen::ssSetup)
    g.MouseHeld = 0;
  if (phase_ != Phase::Playing) return;
  if (lockstep_.WaitingFor() >= 0) {
    // The caller runs a frame only when it may; should it not, the game is stopped rather
    // than played on this machine's input alone.
    return End(g, "Кадр пошёл без ходов всех игроков: сетевая игра остановлена.");
  }
  if (waiting_) {
    totalWaitMs_ += MsSince(waitSince_);
    ++framesWaited_;
    waiting_ = false;
  }
  SendInputs(g);
  const FrameInput in = lockstep_.Take();
  g.Keyboard.Clear();
  if (in.escape) g.Keyboard.Set(vk::Escape, true);
  g.DrivenSlots = 0x0F;
  g.DrivenActions = in.actions;
  for (int p = 0; p < kSlots; ++p) {
    if (!((in.goneSlots >> p) & 1)) continue;
    // The player leaves the arena at once, on every machine at this frame, and the result
    // screens list it as gone.
    PlayerSlotRecord& slot = g.PlayerSlot[static_cast<size_t>(p)];
    slot.Present = 0;
    if (slot.Sprite) slot.Sprite->Y = kParkedY;
    g.Network.goneSlots |= static_cast<uint8_t>(1 << p);
  }
  clickDown_ = in.click;
  if (clickDown_) calls.ButtonPressed(MouseButton::Left);
}

void NetGame::AfterFrame(Game& g, replay::GameCalls& calls) {
  if (phase_ == Phase::Lobby) {
    const bool left = lastScreen_ == Screen::ssSetup && g.ScreenState == Screen::ssMainMenu;
    const bool started = lastScreen_ == Screen::ssSetup &&
                         (g.ScreenState == Screen::ssStory || g.ScreenState == Screen::ssPlay);
    lastScreen_ = g.ScreenState;
    if (left) return Leave(g);  // Escape from the shared setup leaves the network game
    if (role_ == Role::Host && started) return StartHere(g);
    if (role_ == Role::Host) {
      // A peer's player stays in, whatever the host clicks; a change is shared at once.
      for (int p = 0; p < kSlots; ++p) {
        const size_t i = static_cast<size_t>(p);
        if (claims_[i] != kNoOwner) g.PlayerSlot[i].Present = 1;
      }
      if (LobbySignature(g) != lobbySent_) SendLobby(g);
    }
    if (role_ == Role::Peer && g.ScreenState == Screen::ssSetup) {
      // The mode, the computer players and the battle's choices are the host's: a click here
      // changes nothing.
      if (lobbyHad_) TakeHostChoices(g, lobby_);
      // The slots switched on here are this machine's claim, but for those others hold.
      uint8_t mask = 0;
      for (int p = 0; p < kSlots; ++p) {
        const size_t i = static_cast<size_t>(p);
        const bool free = lobbyOwner_[i] == kNoOwner || lobbyOwner_[i] == machine_;
        if (g.PlayerSlot[i].Present && free) mask |= static_cast<uint8_t>(1 << p);
      }
      if (mask != claimed_ || LobbySignature(g) != lobbySent_) SendClaim(g, mask);
    }
    return;
  }
  if (phase_ != Phase::Playing) return;
  if (clickDown_) calls.ButtonReleased(MouseButton::Left);
  clickDown_ = false;
  g.DrivenSlots = 0;
  // A level's end, or a battle round's.
  if (g.ScreenState != lastScreen_ &&
      (g.ScreenState == Screen::ssLevelResult || g.ScreenState == Screen::ssRoundResult))
    levelHashes_.push_back(PlayStateHash(g));
  lastScreen_ = g.ScreenState;
  const uint32_t done = lockstep_.Frame();
  if (done % kHashEvery == 0) {
    const uint64_t h = PlayStateHash(g);
    Message m;
    m.kind = Kind::Hash;
    m.hash = {static_cast<uint8_t>(machine_), done, h};
    const std::vector<uint8_t> bytes = Encode(m);
    if (role_ == Role::Host) {
      Broadcast(bytes);
    } else if (hostConn_ >= 0) {
      link_->Send(hostConn_, bytes);
    }
    const HashCheck::Result r = hashes_.Own(done, h);
    if (r.differ) Stop(g, StopReason::OutOfStep, r.frame);
    if (phase_ != Phase::Playing) return;
  }
  if (done % 33 == 0) AdjustDelay();
  if (g.ScreenState == Screen::ssMainMenu) {
    // The game is over on every machine at this very frame; the others may still lack input
    // that this machine will no longer repeat, so it goes reliably, before the goodbye.
    SendPending(true);
    phase_ = Phase::Ended;
    message_.clear();
    clock_.ClockFrom(nullptr);
    g.KeyBindings = localBindings_;
    if (role_ == Role::Peer && hostConn_ >= 0) link_->Close(hostConn_);
    return;
  }
  if (lockstep_.WaitingFor() >= 0 && !waiting_) {
    waiting_ = true;
    waitSince_ = Clock::now();
  }
}

void NetGame::Stop(Game& g, StopReason reason, uint32_t frame) {
  if (role_ == Role::Host) {
    Message m;
    m.kind = Kind::Stop;
    m.number = static_cast<uint8_t>(reason);
    m.frame = frame;
    Broadcast(Encode(m));
    link_->Flush();
  }
  End(g, "Игры на машинах разошлись (кадр " + std::to_string(frame) +
             "): сетевая игра остановлена. Запись игры сохранена.");
}

void NetGame::AdjustDelay() {
  if (fixedDelay_) return;
  const uint32_t rtt = RoundTripMs();
  // Input sent now must reach the others (through the host) before they run its frame.
  const uint32_t want = std::clamp<uint32_t>(1 + (rtt + 29) / 30, kLeadFrames, kMaxInputDelay);
  delay_ = want;
}

uint32_t NetGame::RoundTripMs() const {
  if (!link_) return 0;
  if (role_ == Role::Peer) return hostConn_ >= 0 ? link_->RoundTripMs(hostConn_) : 0;
  uint32_t most = 0;
  for (const auto& [conn, c] : conns_) {
    if (c.machine > 0) most = std::max(most, link_->RoundTripMs(conn));
  }
  return most;
}

void NetGame::Departed(int machine) {
  const uint8_t slots = lockstep_.SlotsOf(machine);
  // What it said of frames still to come no longer counts.
  hashes_.Forget(machine);
  if ((goneSlots_ & slots) == slots) return;
  goneSlots_ |= slots;
  std::string who;
  for (int p = 0; p < kSlots; ++p) {
    if (!((slots >> p) & 1)) continue;
    who += (who.empty() ? "" : ", ") + std::to_string(p + 1);
  }
  departures_.push_back(std::popcount(slots) > 1
                            ? "Игроки " + who + " вышли из игры: их машина отключилась."
                            : "Игрок " + who + " вышел из игры: его машина отключилась.");
}

void NetGame::CheckKeptBound(Game& g) {
  for (int k = 0; k < kMachines; ++k) {
    const size_t i = static_cast<size_t>(k);
    if (kept_[i].size() <= kKeptLimit) continue;
    if (role_ == Role::Peer) {
      return End(g, "Хозяин не подтверждает ходы: сетевая игра остановлена.");
    }
    // The receiver furthest behind is the one that lets it pile up.
    int laggard = -1;
    for (const auto& [conn, c] : conns_) {
      if (c.machine <= 0 || c.machine == k || !lockstep_.Plays(c.machine)) continue;
      if (laggard < 0 || c.has[i] < conns_.at(laggard).has[i]) laggard = conn;
    }
    if (laggard >= 0) return Drop(g, laggard, "acknowledges no input");
  }
}

size_t NetGame::InputsKept() const {
  size_t n = 0;
  for (const auto& k : kept_) n += k.size();
  return n;
}

void NetGame::GiveUp(int machine) {
  if (!lockstep_.Plays(machine)) return;
  const uint32_t from = lockstep_.NextFrom(machine);
  lockstep_.Leave(machine, from);
  Departed(machine);
  stalls_.Forget(machine);
  Message m;
  m.kind = Kind::Gone;
  m.gone = {static_cast<uint8_t>(machine), from};
  Broadcast(Encode(m));
  link_->Flush();
}

void NetGame::End(Game& g, const std::string& message) {
  const bool wasPlaying = phase_ == Phase::Playing;
  phase_ = Phase::Ended;
  message_ = message;
  clock_.ClockFrom(nullptr);
  if (wasPlaying) {
    g.KeyBindings = localBindings_;
    g.DrivenSlots = 0;
    // The game cannot go on here alone: back to the menu, which also keeps its replay.
    g.ScreenState = Screen::ssMainMenu;
  }
  if (role_ == Role::Host) {
    for (const auto& [conn, c] : conns_) link_->Close(conn);
  } else if (hostConn_ >= 0) {
    link_->Close(hostConn_);
  }
  if (link_) link_->Flush();
}

void NetGame::Leave(Game& g) {
  if (!link_) return;
  if (role_ == Role::Host && phase_ == Phase::Playing) {
    Message m;
    m.kind = Kind::Stop;
    m.number = static_cast<uint8_t>(StopReason::HostLeft);
    Broadcast(Encode(m));
  }
  End(g, "");
  Finish(g, 1000);
  sentBefore_ = BytesSent();
  link_.reset();
}

void NetGame::Vanish() {
  if (link_) sentBefore_ = BytesSent();
  link_.reset();
  phase_ = Phase::Ended;
  clock_.ClockFrom(nullptr);
}

bool NetGame::Finish(Game& g, int64_t limitMs) {
  // Only a game played out has input still on its way; a lobby simply closes.
  if (!link_ || phase_ != Phase::Ended) return true;
  const Clock::time_point since = Clock::now();
  // The others close their side once they have what they need; the host waits for them.
  while (MsSince(since) < limitMs) {
    if (role_ == Role::Peer && hostConn_ < 0) return true;
    if (role_ == Role::Host && conns_.empty()) return true;
    Pump(g, 10);
  }
  return false;
}

}  // namespace vt::net
