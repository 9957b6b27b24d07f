/*
 * Puts the ending of a network game, or the dropping of a peer, into words. EndingMessage and
 * EndingLogLine switch over the same EndReason, one giving the player's text through Tr and the
 * other untranslated English. Both read the frame, machine or refused field of the Ending only for
 * the reason it belongs to, so whoever fills in an Ending must set that field together with the
 * reason. DropText does the same for a dropped peer, and LogLine writes a finished line to stderr.
 * No state is kept between calls.
 */
#include "net/endings.h"

#include <cstdio>

#include "engine/text_catalogue.h"

namespace vt::net {
namespace {

std::string RefusedText(RefuseReason r) {
  switch (r) {
    case RefuseReason::Version:
      return Tr("Хозяин играет другой версией игры: сыграть вместе нельзя.");
    case RefuseReason::DataFiles:
      return Tr(
          "У хозяина другие файлы игры (уровни, картинки или персонажи): сыграть вместе "
          "нельзя.");
    case RefuseReason::Full:
      return Tr("В этой игре уже четыре машины: мест нет.");
    case RefuseReason::Started:
      return Tr("Эта игра уже идёт: присоединиться можно только до начала.");
    case RefuseReason::Watchers:
      return Tr("За этой игрой уже смотрят четверо: мест для зрителей нет.");
    case RefuseReason::TooLong:
      return Tr("Эта игра идёт слишком долго: начало её не сохранилось, посмотреть её нельзя.");
  }
  // A value that no case names ends here. The switch has no default, so a compiler that warns of
  // unhandled enumerators can point out a newly added reason.
  return Tr("Хозяин отказал в подключении.");
}

// The number splits the sentence into two catalogue entries: the first opens the bracket and the
// second closes it, so a translation has to keep the halves matched. Frame 120 gives "(кадр 120)".
std::string OutOfStepText(uint32_t frame) {
  return Tr("Игры на машинах разошлись (кадр ") + std::to_string(frame) +
         Tr("): сетевая игра остановлена. Запись игры сохранена.");
}

}  // namespace

// An empty result means there is nothing to tell, so a caller has to test for it before showing a
// message. `where` is used for NoAnswer alone.
std::string EndingMessage(const Ending& e, const std::string& where) {
  switch (e.reason) {
    case EndReason::PlayedOut:
    case EndReason::Left:
    case EndReason::Vanished:
      return {};
    case EndReason::NoAnswer:
      return Tr("Не удалось подключиться к ") + where + Tr(": там никто не отвечает.");
    case EndReason::Refused:
      // `refused` starts out as Version, so an Ending made with only its reason set would tell the
      // player that the versions differ.
      return RefusedText(e.refused);
    case EndReason::HostLeft:
      return Tr("Хозяин игры вышел: игра окончена.");
    case EndReason::HostGarbage:
      return Tr("Хозяин прислал непонятное: сетевая игра остановлена.");
    case EndReason::HostBadInputs:
      return Tr("Хозяин прислал неверные ходы: сетевая игра остановлена.");
    case EndReason::HostBadHash:
      return Tr("Хозяин прислал неверную сверку: сетевая игра остановлена.");
    case EndReason::HostBadStart:
      return Tr("Хозяин прислал игру, которую здесь не сыграть: сетевая игра остановлена.");
    case EndReason::HostNoAcks:
      return Tr("Хозяин не подтверждает ходы: сетевая игра остановлена.");
    case EndReason::HostHoldsUp:
      return Tr("Хозяин игры слишком долго задерживает игру: сетевая игра остановлена.");
    case EndReason::HeldUpHere:
      return Tr("Эта машина слишком долго задерживала других: хозяин отключил её.");
    case EndReason::OutOfStep:
      return OutOfStepText(e.frame);
    case EndReason::NoInput:
      // Machines are numbered from 0 but players are told numbers from 1: machine 2 is shown as
      // player 3.
      return Tr("Игрок ") + std::to_string(e.machine + 1) +
             Tr(" не отвечает: сетевая игра остановлена.");
    case EndReason::FrameWithoutInput:
      return Tr("Кадр пошёл без ходов всех игроков: сетевая игра остановлена.");
    case EndReason::HostBadFrames:
      return Tr("Хозяин прислал неверные кадры: смотреть игру дальше нельзя.");
    case EndReason::RoomClosed:
      return Tr("Комната на сервере закрыта.");
  }
  return {};
}

// Unlike EndingMessage this has words for every reason, the three that the player hears nothing
// about included, so its result is never empty.
std::string EndingLogLine(const Ending& e) {
  switch (e.reason) {
    case EndReason::PlayedOut:
      return "game over";
    case EndReason::Left:
      return "left the game";
    case EndReason::Vanished:
      return "stopped without a word";
    case EndReason::NoAnswer:
      return "nobody answered";
    case EndReason::Refused:
      // An enum class does not turn into a number by itself, hence the cast. The log shows the
      // enumerator's value, so reordering RefuseReason changes what the number means.
      return "refused by the host (reason " + std::to_string(static_cast<int>(e.refused)) + ")";
    case EndReason::HostLeft:
      return "the host left";
    case EndReason::HostGarbage:
      return "the host sent what is no message of a host";
    case EndReason::HostBadInputs:
      return "the host sent inputs that break the rules";
    case EndReason::HostBadHash:
      return "the host sent a hash that breaks the rules";
    case EndReason::HostBadStart:
      return "the host's play state cannot be read";
    case EndReason::HostNoAcks:
      return "the host acknowledges no input";
    case EndReason::HostHoldsUp:
      return "the host held the game up too long";
    case EndReason::HeldUpHere:
      return "the host cut this machine off for holding the others up";
    case EndReason::OutOfStep:
      return "the machines are out of step at frame " + std::to_string(e.frame);
    case EndReason::NoInput:
      // The number stays as the code counts it, from 0: what the player reads as player 3 is
      // machine 2 in the log.
      return "no input from machine " + std::to_string(e.machine) + " in time";
    case EndReason::FrameWithoutInput:
      return "a frame ran without every machine's input";
    case EndReason::HostBadFrames:
      return "the host sent frames that break the rules";
    case EndReason::RoomClosed:
      return "the room on the room server was refused or closed";
  }
  return "ended";
}

// The results are string literals: they live as long as the program, and the caller frees nothing.
const char* DropText(DropReason r) {
  switch (r) {
    case DropReason::Disconnected:
      return "it went";
    case DropReason::NoHelloInTime:
      return "no hello in time";
    case DropReason::MakeRoom:
      return "the oldest yet to say hello, for a free place";
    case DropReason::NoHelloFirst:
      return "no hello first";
    case DropReason::Garbage:
      return "a packet that is no message";
    case DropReason::HostOnlyMessage:
      return "a message only a host sends";
    case DropReason::InputsOutsideGame:
      return "inputs outside a game";
    case DropReason::InputsInOthersName:
      return "inputs in another's name";
    case DropReason::AcksNeverSent:
      return "acknowledges input never sent";
    case DropReason::BadInputs:
      return "bad inputs";
    case DropReason::BadHash:
      return "a bad hash";
    case DropReason::NoAcks:
      return "acknowledges no input";
    case DropReason::HoldsUp:
      return "holds the others up";
    case DropReason::NotForWatchers:
      return "a watcher sent what only a player sends";
    case DropReason::WatchedNeverSent:
      return "a watcher says it has frames never sent";
    case DropReason::WatcherBehind:
      return "a watcher fell too far behind";
  }
  // A value outside the list still gives a printable string, never a null pointer.
  return "?";
}

void LogLine(const std::string& line) {
  // The line goes in as an argument, not as the format, so a percent sign inside it is printed as
  // it stands.
  std::fprintf(stderr, "vertushan: net: %s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace vt::net
