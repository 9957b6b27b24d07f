// The command line: what each option sets, and what is refused.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Feeds argument lists to vt::ParseCommandLine and compares what comes back. The returned string
// is empty when the arguments are accepted and otherwise holds the message for the user, while the
// values land in the vt::CommandLine passed in. The first two tests check those values, the third
// the messages, and the last reads the text of vt::UsageText. The tests share no state, and the
// table loops parse into a new CommandLine for each row.
TEST(CommandLine, OptionsSetWhatTheySay) {
  struct Case {
    std::vector<std::string> args;
    bool help, version;
    const char* dataDir;
    int fullScreen;  // -1 unset, 0 window, 1 full screen
  } cases[] = {
      {{}, false, false, "", -1},
      {{"--help"}, true, false, "", -1},
      {{"-h"}, true, false, "", -1},
      {{"--version"}, false, true, "", -1},
      {{"--data", "/opt/v"}, false, false, "/opt/v", -1},
      {{"--data=/opt/v"}, false, false, "/opt/v", -1},
      {{"--data", "--window"}, false, false, "--window", -1},  // a value is a value
      {{"--window"}, false, false, "", 0},
      {{"--fullscreen"}, false, false, "", 1},
      {{"--fullscreen", "--window"}, false, false, "", 0},  // the last one wins
      {{"--window", "--data", "d", "--fullscreen"}, false, false, "d", 1},
      {{"--replay", "games/a.vtr", "--window"}, false, false, "", 0},
  };
  for (const Case& c : cases) {
    // Made anew for each row: a value left from the row before would hide an option that no longer
    // sets its field.
    vt::CommandLine cl;
    EXPECT_EQ(vt::ParseCommandLine(c.args, cl), "") << ::testing::PrintToString(c.args);
    EXPECT_EQ(cl.help, c.help);
    EXPECT_EQ(cl.version, c.version);
    EXPECT_EQ(cl.dataDir, c.dataDir);
    // The optional is flattened to one int so that an option not given (-1) stays apart from an
    // explicit --window (0).
    EXPECT_EQ(cl.fullScreen.has_value() ? int(*cl.fullScreen) : -1, c.fullScreen)
        << ::testing::PrintToString(c.args);
  }
  // The table has no replay column: its --replay row only shows that the option takes its value
  // and --window after it is still read. The stored path is checked here.
  vt::CommandLine cl;
  EXPECT_EQ(vt::ParseCommandLine({"--replay=games/a.vtr"}, cl), "");
  EXPECT_EQ(cl.replay, "games/a.vtr");
}

TEST(CommandLine, NetworkGameOptions) {
  const struct {
    std::vector<std::string> args;
    // 0 can stand for the default port because a typed 0 is refused, as RefusesWhatItDoesNotKnow
    // checks.
    int hostPort;  // -1 not hosting, 0 the default port
    const char* join;
    const char* watch = "";
    bool hostRoom = false;
    const char* joinRoom = "";
    const char* server = "";
  } cases[] = {
      {{"--host"}, 0, ""},
      {{"--host", "4000"}, 4000, ""},
      {{"--host=4000"}, 4000, ""},
      {{"--host", "--window"}, 0, ""},  // the port left out, the next option read as one
      {{"--join", "192.0.2.5:4000"}, -1, "192.0.2.5:4000"},
      {{"--watch", "192.0.2.5"}, -1, "", "192.0.2.5"},
      {{"--server", "rooms.example.org", "--host-room"}, -1, "", "", true, "", "rooms.example.org"},
      {{"--join-room", "kfrwa", "--server=192.0.2.7:4000"},
       -1,
       "",
       "",
       false,
       "kfrwa",
       "192.0.2.7:4000"},
  };
  for (const auto& c : cases) {
    vt::CommandLine cl;
    // ASSERT rather than EXPECT: after a refusal the fields below would mean nothing.
    ASSERT_EQ(vt::ParseCommandLine(c.args, cl), "") << ::testing::PrintToString(c.args);
    EXPECT_EQ(cl.hostPort.value_or(-1), c.hostPort) << ::testing::PrintToString(c.args);
    EXPECT_EQ(cl.join, c.join);
    EXPECT_EQ(cl.watch, c.watch);
    EXPECT_EQ(cl.hostRoom, c.hostRoom);
    EXPECT_EQ(cl.joinRoom, c.joinRoom);
    EXPECT_EQ(cl.server, c.server);
  }
}

TEST(CommandLine, RefusesWhatItDoesNotKnow) {
  struct Case {
    std::vector<std::string> args;
    // The whole message, compared exactly, so a change of wording in the parser has to be made
    // here too.
    const char* error;
  } cases[] = {
      {{"--bogus"}, "неизвестный параметр «--bogus»"},
      {{"-x"}, "неизвестный параметр «-x»"},
      {{"-h=1"}, "неизвестный параметр «-h=1»"},
      {{"levels"}, "неизвестный параметр «levels»"},
      {{"--window", "--Window"}, "неизвестный параметр «--Window»"},
      {{"--data"}, "после --data нужно указать ПАПКУ"},
      {{"--data="}, "после --data нужно указать ПАПКУ"},
      {{"--replay"}, "после --replay нужно указать ФАЙЛ"},
      {{"--window=yes"}, "параметр --window не принимает значения"},
      {{"--host", "0"}, "порт должен быть числом от 1 до 65535"},
      {{"--host", "65536"}, "порт должен быть числом от 1 до 65535"},
      {{"--host=x1"}, "порт должен быть числом от 1 до 65535"},
      {{"--join"}, "после --join нужно указать АДРЕС[:ПОРТ]"},
      {{"--host", "--join", "a"}, "нельзя сразу открыть игру и присоединиться к другой"},
      {{"--watch"}, "после --watch нужно указать АДРЕС[:ПОРТ]"},
      {{"--join", "a", "--watch", "b"},
       "смотреть игру можно, только не открывая свою и не присоединяясь к другой"},
      {{"--server"}, "после --server нужно указать СЕРВЕР[:ПОРТ]"},
      {{"--join-room"}, "после --join-room нужно указать КОД"},
      {{"--host-room=1"}, "параметр --host-room не принимает значения"},
      {{"--host-room", "--join-room", "KFRWA"},
       "за один раз — одна сетевая игра: открыть, войти или смотреть"},
      {{"--host", "--host-room"}, "за один раз — одна сетевая игра: открыть, войти или смотреть"},
  };
  for (const Case& c : cases) {
    vt::CommandLine cl;
    EXPECT_EQ(vt::ParseCommandLine(c.args, cl), c.error) << ::testing::PrintToString(c.args);
  }
}

TEST(CommandLine, UsageNamesEveryOptionInOneColumn) {
  const std::string usage = vt::UsageText("vertushan");
  // rfind with position 0 can match only at the start, so this checks what the text begins with.
  EXPECT_EQ(usage.rfind("Использование: vertushan [ПАРАМЕТРЫ]\n", 0), 0u) << usage;
  for (const char* option :
       {"--help ", "--version ", "--data ПАПКА ", "--fullscreen ", "--window "})
    EXPECT_NE(usage.find(std::string("  ") + option), std::string::npos) << option;
  // Every help text starts at the same letter column, two spaces after the longest option.
  std::vector<size_t> columns;
  // The newline in the pattern ties the match to a line's start; at + 1 then steps over it.
  size_t at = usage.find("\n  --");
  while (at != std::string::npos) {
    const size_t start = at + 1, end = usage.find('\n', start);
    const std::string line = usage.substr(start, end - start);
    // The search starts at 2 to pass the indent. The first double space ends the option, so the
    // single space in "--host [ПОРТ]" does not.
    const size_t help = line.find_first_not_of(' ', line.find("  ", 2));
    // Counts letters, not bytes, by leaving out UTF-8 continuation bytes (10xxxxxx): ПАПКА is 10
    // bytes but 5 columns.
    columns.push_back(
        static_cast<size_t>(std::count_if(line.begin(), line.begin() + static_cast<long>(help),
                                          [](char c) { return (c & 0xC0) != 0x80; })));
    // Goes on from the newline that ended this line, since it may begin the next match. With no
    // newline left, end is npos and the loop stops.
    at = usage.find("\n  --", end);
  }
  // A new option listed with two dashes must raise this count. It also keeps columns[0] below from
  // being read on an empty vector.
  ASSERT_EQ(columns.size(), 14u) << usage;
  for (size_t c : columns) EXPECT_EQ(c, columns[0]) << usage;
  EXPECT_NE(usage.find("  --server СЕРВЕР[:ПОРТ]  "), std::string::npos) << usage;  // the longest
  EXPECT_NE(usage.find("  --host [ПОРТ] "), std::string::npos) << usage;  // may be left out
}

}  // namespace
