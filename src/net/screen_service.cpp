/*
 * Carries the network screen's requests to a network game and writes what the game says back into
 * the screen's texts. Every start lets the game before go and ends in Install, which gives the
 * session the new game, or an idle one when the start failed. Serve, called between frames, takes
 * the request, pumps the game and picks the texts by phase and role. It compares the phase with
 * the one shown last, to act once at each change. room_ only points into the game net_ owns, so
 * the two are dropped together.
 */
#include "net/screen_service.h"

#include "engine/cp1251.h"
#include "engine/text_catalogue.h"
#include "net/enet_link.h"
#include "net/host_session.h"
#include "net/peer_session.h"
#include "net/watch_session.h"

namespace vt::net {

void ScreenService::LetGo() {
  // The session lets go of its pointer before the game behind it is destroyed.
  session_.TakeOver(nullptr);
  net_.reset();
  room_ = nullptr;
}

Outcome<> ScreenService::Install(vt::Game& g, Outcome<std::unique_ptr<NetGame>> net) {
  // A failed start still leaves a game in net_, an idle one, so the session has something to take
  // over and the reason goes to the status line below.
  net_ = net ? std::move(*net) : std::make_unique<NetGame>(clock_);
  session_.TakeOver(net_.get());
  net_->KeepReplayWith(&session_.Calls());
  shownPhase_ = Phase::Off;
  // The count belongs to one game's list: 2 kept from the last game would hide the first two
  // departures of this one.
  departuresTold_ = 0;
  g.Network.roomCode.clear();
  g.Network.status = Utf8ToCp1251(net.Message());
  // Run at once, so the screen already shows the new game's phase when the caller gets its answer.
  Serve(g);
  if (!net) return net.Failure();
  return {};
}

Outcome<> ScreenService::Host(vt::Game& g, uint16_t port) {
  // Tells Serve to pass from the main menu on to the setup. Requests made on the screen call the
  // Start methods directly and leave this alone.
  toSetup_ = true;
  return StartHost(g, port);
}

Outcome<> ScreenService::Join(vt::Game& g, const std::string& where) {
  toSetup_ = true;
  return StartJoin(g, where);
}

Outcome<> ScreenService::Watch(vt::Game& g, const std::string& where) {
  toSetup_ = true;
  return StartWatch(g, where);
}

Outcome<> ScreenService::HostRoom(vt::Game& g) {
  toSetup_ = true;
  return StartRoom(g, {}, false);
}

Outcome<> ScreenService::JoinRoom(vt::Game& g, const std::string& code) {
  toSetup_ = true;
  return StartRoom(g, code, false);
}

Outcome<ServerAddress> ScreenService::Server(const vt::Game& g) const {
  const std::string& text = server_.empty() ? g.Settings.Server : server_;
  if (text.empty())
    return Fail(Tr("Сервер комнат не задан: впишите его адрес в «Параметрах»."),
                "no room server given (settings or --server)");
  return ParseServerAddress(text);
}

Outcome<> ScreenService::StartRoom(vt::Game& g, const std::string& code, bool watch) {
  LetGo();
  const Outcome<ServerAddress> server = Server(g);
  // Failures go through Install too, so that the screen tells them like any other.
  if (!server) return Install(g, server.Failure());
  Outcome<std::unique_ptr<RoomLink>> link =
      code.empty() ? RoomLink::Open(*server, roomSettings_)
                   : RoomLink::Join(*server, code, watch, roomSettings_);
  if (!link) return Install(g, link.Failure());
  // Taken before the link is moved into the session. Moving the unique_ptr does not move the link
  // itself, so the pointer holds as long as the game does.
  RoomLink* room = link->get();
  const std::string where = code.empty() ? std::string() : Tr("комнате ") + room->Code();
  std::unique_ptr<NetGame> net;
  if (code.empty())
    net = std::make_unique<HostSession>(clock_, std::move(*link), false);
  else if (watch)
    net = std::make_unique<WatchSession>(clock_, std::move(*link), where);
  else
    net = std::make_unique<PeerSession>(clock_, std::move(*link), where);
  // Set before Install, whose call of Serve already chooses between the room's texts and the plain
  // ones by it.
  room_ = room;
  return Install(g, std::move(net));
}

void ScreenService::ShowRoom(vt::Game& g) {
  if (!room_ || !net_) return;
  NetworkScreen& s = g.Network;
  // Joiners and watchers get their lines from Serve; this one is for a host still waiting.
  if (net_->GetRole() != Role::Host || net_->GetPhase() != Phase::Lobby) return;
  s.roomCode = room_->Code();
  // The host counts itself: with 2 peers the line says 3 machines.
  const std::string line = room_->Ready() ? Tr("Комната открыта, машин: ") +
                                                std::to_string(net_->Peers() + 1) +
                                                Tr(" из 4. Скажите код друзьям. Начинаете вы.")
                                          : Tr("Открываем комнату на сервере…");
  s.setupLine = Utf8ToCp1251(line);
  s.status = s.setupLine;
}

std::vector<std::string> ScreenService::TakeDepartures() {
  std::vector<std::string> out;
  if (!net_) return out;
  const std::vector<std::string>& all = net_->Departures();
  // The count moves on with each one handed over, so no departure is told twice.
  for (; departuresTold_ < all.size(); ++departuresTold_) out.push_back(all[departuresTold_]);
  return out;
}

Outcome<> ScreenService::StartHost(vt::Game& g, uint16_t port) {
  LetGo();
  // Kept for the screen's own request to host, which names no port and uses this one.
  port_ = port;
  return Install(g, HostSession::Open(clock_, port));
}

Outcome<> ScreenService::StartJoin(vt::Game& g, const std::string& where) {
  LetGo();
  return Install(g, PeerSession::Open(clock_, where));
}

Outcome<> ScreenService::StartWatch(vt::Game& g, const std::string& where) {
  LetGo();
  return Install(g, WatchSession::Open(clock_, where));
}

void ScreenService::Serve(vt::Game& g) {
  NetworkScreen& s = g.Network;
  // While a game is connecting, in its lobby or being played, a request is taken off the screen
  // and dropped.
  const bool idle = !net_ || net_->GetPhase() == Phase::Off || net_->GetPhase() == Phase::Ended;
  const NetworkScreen::Request request = s.request;
  // Cleared before it is acted on: the starts end in Install, which calls Serve again, and a
  // request still standing would start another game inside the first. The outer call then goes on
  // with the new game.
  s.request = NetworkScreen::Request::None;
  // A failure is already the screen's status line.
  if (idle && request == NetworkScreen::Request::Host) static_cast<void>(StartHost(g, port_));
  if (idle && request == NetworkScreen::Request::Join) static_cast<void>(StartJoin(g, s.address));
  // «Смотреть»: a room's code typed (letters) watches that room, an address the game there.
  const bool code = s.address.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos;
  if (idle && request == NetworkScreen::Request::Watch)
    static_cast<void>(code ? StartRoom(g, s.address, true) : StartWatch(g, s.address));
  if (idle && request == NetworkScreen::Request::OpenRoom)
    static_cast<void>(StartRoom(g, {}, false));
  if (idle && request == NetworkScreen::Request::JoinRoom)
    static_cast<void>(StartRoom(g, s.address, false));
  if (idle && request == NetworkScreen::Request::Seek) {
    seeker_ = std::make_unique<Discovery>();
    // Emptied with the new search, since the count of found games is what shows below that
    // something came.
    s.found.clear();
    s.foundPage = 0;
    s.status = Utf8ToCp1251(seeker_->Ask(discoverAt_) ? Tr("Ищем игры в сети…")
                                                      : Tr("Искать игры в этой сети не удалось."));
  }
  if (seeker_) {
    seeker_->Serve();
    // Only a changed count rewrites the list and the status, so other status texts are not
    // overwritten at every call.
    if (seeker_->Found().size() != s.found.size()) {
      s.found = seeker_->Found();
      s.status = Utf8ToCp1251(Tr("Найдено игр: ") + std::to_string(s.found.size()) +
                              Tr(". Щёлкните по игре, чтобы войти."));
    }
  }
  // The command line's game: the splash clicked away, the menu passes on to the setup once
  // its first frame has run (it makes the texts' cells clear, which the splash left filled).
  if (toSetup_ && g.ScreenState == Screen::ssMainMenu && menuSeen_) {
    g.ScreenState = Screen::ssSetup;
    toSetup_ = false;
  }
  // Noted after the test above, which therefore sees the call before: the first call on the menu
  // only notes it, the next moves on.
  menuSeen_ = g.ScreenState == Screen::ssMainMenu;
  if (!net_) return;
  net_->Pump(g);
  // The host's room refused or closed before its game began: nothing more can come of it.
  if (room_ && net_->GetRole() == Role::Host && net_->GetPhase() == Phase::Lobby &&
      !room_->Trouble().empty())
    net_->End(g, EndReason::RoomClosed);
  const Phase phase = net_->GetPhase();
  s.active = phase == Phase::Connecting || phase == Phase::Lobby || phase == Phase::Playing;
  // Must come before the plain host's branch, which would also match and show an address instead
  // of the code.
  if (room_ && net_->GetRole() == Role::Host && phase == Phase::Lobby) {
    ShowRoom(g);
  } else if (phase == Phase::Lobby && net_->GetRole() == Role::Watcher) {
    s.setupLine =
        Utf8ToCp1251(Tr("Вы зритель: игра покажется, когда хозяин её начнёт. Esc — выйти."));
    s.status = s.setupLine;
  } else if (phase == Phase::Lobby && net_->GetRole() == Role::Host) {
    const std::vector<std::string> addresses = LocalAddresses();
    // The first local address is shown, or loopback when none was found.
    const std::string where = (addresses.empty() ? std::string("127.0.0.1") : addresses[0]) + ":" +
                              std::to_string(net_->Port());
    const std::string line = Tr("Игра открыта: ") + where + Tr(", машин: ") +
                             std::to_string(net_->Peers() + 1) + Tr(" из 4. Начинаете вы.");
    s.setupLine = Utf8ToCp1251(line);
    s.status = s.setupLine;
  } else if (phase == Phase::Lobby) {
    s.setupLine = Utf8ToCp1251(Tr("Вы в сетевой игре: отметьте своих игроков; начинает хозяин."));
    s.status = s.setupLine;
  } else if (phase == Phase::Connecting && room_) {
    s.status = Utf8ToCp1251(Tr("Входим в комнату ") + room_->Code() + "…");
    s.setupLine = s.status;
  } else if (phase == Phase::Connecting) {
    s.status = Utf8ToCp1251(Tr("Соединение с ") + net_->Where() + "…");
    // Runs once, in the call that first sees the end, so texts written afterwards stay.
    s.setupLine = s.status;
  } else if (phase == Phase::Ended && shownPhase_ != Phase::Ended) {
    // A connection that came to nothing stays told on the setup screen, where the command
    // line's join waits; after a game the setup is as before it.
    // So does a room the server closed while its host waited there.
    const bool joining = shownPhase_ == Phase::Connecting || shownPhase_ == Phase::Off ||
                         (room_ && shownPhase_ == Phase::Lobby);
    s.setupLine = joining ? Utf8ToCp1251(net_->Notice()) : std::string();
    if (!net_->Notice().empty()) s.status = Utf8ToCp1251(net_->Notice());
  }
  if (phase != Phase::Lobby) s.roomCode.clear();
  // The players gone are listed on the result screens of the game they left only.
  if (phase == Phase::Ended && g.ScreenState == Screen::ssMainMenu) {
    g.Network.goneSlots = 0;
    s.setupLine.clear();
  }
  // Hosted or welcomed: the shared setup screen.
  if (phase == Phase::Lobby && shownPhase_ != Phase::Lobby && g.ScreenState == Screen::ssNetwork)
    g.ScreenState = Screen::ssSetup;
  // Last of all, as the tests above need the phase of the call before.
  shownPhase_ = phase;
}

}  // namespace vt::net
