#pragma once
// The network screen's requests served: «Открыть игру» and «Войти в игру» become a network
// game (a new one each time), and what it says goes back to the screen's texts. Shared by the
// window and the headless runner; called between frames.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/outcome.h"
#include "net/discovery.h"
#include "net/net_game.h"
#include "net/room_link.h"
#include "replay/replay_host.h"
#include "session/frame_session.h"
#include "state/game.h"

namespace vt::net {

class ScreenService {
 public:
  ScreenService(replay::ReplayHost& clock, FrameSession& session, uint16_t port)
      : clock_(clock), session_(session), port_(port) {}

  // Hosts or joins at once (the command line's --host and --join). The game then goes on by
  // itself from the main menu to the setup screen, where the connection and what came of it
  // are shown.
  Outcome<> Host(Game& g, uint16_t port);
  Outcome<> Join(Game& g, const std::string& where);
  // Watches the game at "ADDRESS[:PORT]" (the command line's --watch): no seat, no input.
  Outcome<> Watch(Game& g, const std::string& where);
  // Opens a room on the room server, or joins the room of `code` (--host-room, --join-room).
  Outcome<> HostRoom(Game& g);
  Outcome<> JoinRoom(Game& g, const std::string& code);
  // The room server for this run (--server), instead of the settings' one.
  void UseServer(const std::string& server) { server_ = server; }
  // How the machines of a room reach each other (tests: always through the server).
  void RoomSettings(const RoomClient::Settings& s) { roomSettings_ = s; }
  // The room of the game, when it goes through one.
  const RoomLink* Room() const { return net_ ? room_ : nullptr; }
  // The requests of the screen, the network's events, the screen's texts.
  void Serve(Game& g);
  // The network game, once one has been asked for.
  NetGame* Net() { return net_.get(); }
  // Where «Найти игры» asks: the local network's broadcast address unless told (tests ask
  // loopback only).
  void DiscoverAt(const std::string& target) { discoverAt_ = target; }
  // Who left the game since last asked (Russian, UTF-8), for the window's messages.
  std::vector<std::string> TakeDepartures();

 private:
  // The game before is let go (its port with it) before a new one is asked for.
  void LetGo();
  // `net`, or a game of none when it could not be had, takes the frames' input.
  Outcome<> Install(Game& g, Outcome<std::unique_ptr<NetGame>> net);
  Outcome<> StartHost(Game& g, uint16_t port);
  Outcome<> StartJoin(Game& g, const std::string& where);
  Outcome<> StartWatch(Game& g, const std::string& where);
  // A room opened or joined (`code` empty: opened); `watch`: to watch it.
  Outcome<> StartRoom(Game& g, const std::string& code, bool watch);
  // The room server's address: --server, else the settings'.
  Outcome<ServerAddress> Server(const Game& g) const;
  // The room's lines on the screens while its game is on.
  void ShowRoom(Game& g);
  replay::ReplayHost& clock_;
  FrameSession& session_;
  uint16_t port_;
  std::unique_ptr<NetGame> net_;
  RoomLink* room_ = nullptr;  // net_'s link, when it goes through a room
  std::string server_;
  RoomClient::Settings roomSettings_;
  std::unique_ptr<Discovery> seeker_;
  std::string discoverAt_ = "255.255.255.255";
  Phase shownPhase_ = Phase::Off;
  bool toSetup_ = false;   // from the command line: on to the setup screen past the menu
  bool menuSeen_ = false;  // the main menu was on at the last call
  size_t departuresTold_ = 0;
};

}  // namespace vt::net
