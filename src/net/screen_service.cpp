#include "net/screen_service.h"

#include "engine/cp1251.h"
#include "net/link.h"

namespace vt::net {

void ScreenService::Fresh() {
  session_.TakeOver(nullptr);
  net_ = std::make_unique<NetGame>(clock_);
  session_.TakeOver(net_.get());
  shownPhase_ = Phase::Off;
}

std::string ScreenService::Host(vt::Game& g, uint16_t port) {
  Fresh();
  port_ = port;
  const std::string e = net_->Host(port);
  g.Network.status = Utf8ToCp1251(e);
  Serve(g);
  return e;
}

std::string ScreenService::Join(vt::Game& g, const std::string& where) {
  Fresh();
  const std::string e = net_->Join(where);
  g.Network.status = Utf8ToCp1251(e);
  Serve(g);
  return e;
}

void ScreenService::Serve(vt::Game& g) {
  NetworkScreen& s = g.Network;
  const bool idle = !net_ || net_->GetPhase() == Phase::Off || net_->GetPhase() == Phase::Ended;
  const NetworkScreen::Request request = s.request;
  s.request = NetworkScreen::Request::None;
  if (idle && request == NetworkScreen::Request::Host) Host(g, port_);
  if (idle && request == NetworkScreen::Request::Join) Join(g, s.address);
  if (idle && request == NetworkScreen::Request::Seek) {
    seeker_ = std::make_unique<Discovery>();
    s.found.clear();
    s.status = Utf8ToCp1251(seeker_->Ask(discoverAt_) ? "Ищем игры в сети…"
                                                      : "Искать игры в этой сети не удалось.");
  }
  if (seeker_) {
    seeker_->Serve();
    if (seeker_->Found().size() != s.found.size()) {
      s.found = seeker_->Found();
      s.status = Utf8ToCp1251("Найдено игр: " + std::to_string(s.found.size()) +
                              ". Щёлкните по игре, чтобы войти.");
    }
  }
  if (!net_) return;
  net_->Pump(g);
  const Phase phase = net_->GetPhase();
  s.active = phase == Phase::Connecting || phase == Phase::Lobby || phase == Phase::Playing;
  if (phase == Phase::Lobby && net_->GetRole() == Role::Host) {
    const std::vector<std::string> addresses = LocalAddresses();
    const std::string where = (addresses.empty() ? std::string("127.0.0.1") : addresses[0]) + ":" +
                              std::to_string(net_->Port());
    const std::string line = "Игра открыта: " + where +
                             ", машин: " + std::to_string(net_->Peers() + 1) +
                             " из 4. Начинаете вы.";
    s.setupLine = Utf8ToCp1251(line);
    s.status = s.setupLine;
  } else if (phase == Phase::Lobby) {
    s.setupLine = Utf8ToCp1251("Вы в сетевой игре: отметьте своих игроков; начинает хозяин.");
    s.status = s.setupLine;
  } else if (phase == Phase::Connecting) {
    s.status = Utf8ToCp1251("Подключение…");
  } else if (phase == Phase::Ended && shownPhase_ != Phase::Ended) {
    s.setupLine.clear();
    if (!net_->Notice().empty()) s.status = Utf8ToCp1251(net_->Notice());
  }
  // Hosted or welcomed: the shared setup screen.
  if (phase == Phase::Lobby && shownPhase_ != Phase::Lobby && g.ScreenState == Screen::ssNetwork)
    g.ScreenState = Screen::ssSetup;
  shownPhase_ = phase;
}

}  // namespace vt::net
