#pragma once
// Why a network game ends on this machine, and why the host drops a peer: the one list of
// each, with the player's message and the log's reason. NetGame::End is the one way a game
// ends; HostSession::Drop the one way a peer goes.
#include <cstdint>
#include <string>

#include "net/protocol.h"

namespace vt::net {

enum class EndReason : uint8_t {
  PlayedOut,          // back at the menu after the last frame, on every machine at once
  Left,               // the player left (Escape from the setup, the window closed): told
  Vanished,           // stopped at once, telling nobody (a machine that died)
  NoAnswer,           // peer: nobody answered at the address
  Refused,            // peer: the host would not have it (`refused` says why)
  HostLeft,           // peer: the host went, or said it did
  HostGarbage,        // peer: the host sent what is no message, or one only a peer sends
  HostBadInputs,      // peer: the host's inputs broke the rules
  HostBadHash,        // peer: the host's hash broke the rules
  HostBadStart,       // peer: the host's play state cannot be played here
  HostNoAcks,         // peer: the host acknowledges none of this machine's input
  HostHoldsUp,        // peer: the host held the game up too long
  HeldUpHere,         // peer: the host gave this machine up for holding the others up
  OutOfStep,          // the machines' states differ (`frame`: where first seen)
  NoInput,            // a machine's input did not come within kWaitLimitMs (`machine`)
  FrameWithoutInput,  // a frame ran before every machine's input for it was in
  HostBadFrames,      // watcher: the host's frames broke the rules
  RoomClosed,         // host: its room on the room server was refused or closed
};

struct Ending {
  EndReason reason = EndReason::PlayedOut;
  uint32_t frame = 0;
  int machine = -1;
  RefuseReason refused = RefuseReason::Version;
};

// What the player is told (Russian, UTF-8); "" when nothing went wrong. `where`: the address
// a peer joined.
std::string EndingMessage(const Ending& e, const std::string& where);
// The same for the log (English).
std::string EndingLogLine(const Ending& e);

enum class DropReason : uint8_t {
  Disconnected,        // it went: closed, or silent past ENet's limit
  NoHelloInTime,       // no hello within kHelloLimitMs
  MakeRoom,            // the oldest of those yet to say hello, for a free place
  NoHelloFirst,        // its first message was not a hello
  Garbage,             // a packet that is no message
  HostOnlyMessage,     // a message only a host sends
  InputsOutsideGame,   // inputs while no game runs
  InputsInOthersName,  // inputs of another machine
  AcksNeverSent,       // acknowledges input never sent
  BadInputs,           // inputs Lockstep refuses (the detail says why)
  BadHash,             // a hash HashCheck refuses (the detail says why)
  NoAcks,              // lets input pile up unacknowledged
  HoldsUp,             // holds the others up too long
  NotForWatchers,      // a watcher sent what only a player sends
  WatchedNeverSent,    // a watcher says it has frames never sent
  WatcherBehind,       // a watcher fell too far behind the game
};

const char* DropText(DropReason r);

// One line on stderr: "vertushan: net: ...". Every peer dropped and every game ended for a
// reason is said there.
void LogLine(const std::string& line);

}  // namespace vt::net
