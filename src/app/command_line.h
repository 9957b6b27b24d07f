#pragma once
// The program's command line. Each option is one row of a table (command_line.cpp) with its
// help text and what it sets here; the usage text is made from the same table, so a new
// option is a field below and a row there.
#include <optional>
#include <string>
#include <vector>

namespace vt {

struct CommandLine {
  bool help = false;     // --help: the usage, then exit
  bool version = false;  // --version: the name and version, then exit
  std::string dataDir;   // --data DIR: the data folder; "" finds it as usual
  std::string replay;    // --replay FILE: shows that replay first
  // --fullscreen / --window, for this run only; unset: the player's settings decide. The last
  // one given wins.
  std::optional<bool> fullScreen;
  // --host [PORT]: hosts a network game (the default port unless given); --join
  // ADDRESS[:PORT]: joins one. Port 0 here means the default.
  std::optional<int> hostPort;
  std::string join;
  std::string lang;       // --lang ru|en: the texts' language for this run; "" as chosen before
  std::string watch;      // --watch ADDRESS[:PORT]: watches one, with no seat
  bool comforts = false;  // --comforts: the comforts on (the options screen keeps them so)
  // --server HOST[:PORT]: the room server for this run, instead of the settings' one;
  // --host-room opens a room on it, --join-room CODE joins the room of that code.
  std::string server;
  bool hostRoom = false;
  std::string joinRoom;
};

// The exit status of a bad command line: the usage goes to stderr.
inline constexpr int kBadCommandLineStatus = 2;

// Parses the arguments after the program's name. Returns "" or what is wrong with them
// (Russian, one line); `out` then holds what was read so far.
std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& out);

// The usage text, every option with its help (UTF-8, ends with a newline).
std::string UsageText(const std::string& program);
// "Вертушан " and the version, with a newline.
std::string VersionText();

}  // namespace vt
