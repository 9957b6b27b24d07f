/*
 * Runs the game from a text script or a replay, without a window or sound device. ParseScript
 * turns the whole text into Commands; RunScript starts the game once and hands them to Execute,
 * which passes pad and network commands on to ExecutePad and ExecuteNet. clock_ moves one frame
 * interval at a time in the commands that run frames, while waits for other machines use real
 * time. Held keys live in held_ and are copied to the game by SyncKeyboard. The runner's errors
 * travel back as strings, empty on success, and the first one ends the script.
 */
#include "headless/runner.h"

#include <unistd.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <climits>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/shell.h"
#include "audio/midi_file.h"
#include "engine/bmp.h"
#include "engine/cp1251.h"
#include "engine/files.h"
#include "engine/key_codes.h"
#include "headless/dump.h"
#include "net/watch_session.h"
#include "pads/controls.h"
#include "replay/playback.h"
#include "state/play_state.h"

namespace vt::headless {

namespace fs = std::filesystem;

namespace {

// True when data holds the bytes of tag, up to its NUL, from offset at. Each index is checked
// against the size, so a short or empty file gives false.
bool StartsWith(const std::vector<uint8_t>& data, size_t at, const char* tag) {
  for (size_t i = 0; tag[i] != '\0'; ++i) {
    if (at + i >= data.size() || data[at + i] != static_cast<uint8_t>(tag[i])) return false;
  }
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::istringstream in(s);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string Trim(const std::string& s) {
  // No newline in the set: the lines come from getline, which has already taken it off. The
  // carriage return is there so that scripts with CRLF line ends parse the same.
  const char* ws = " \t\r\f\v";
  size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// The whole string has to be a number within lo..hi: "12x", "+5" and "" fail. out is written only
// on success.
bool ParseInt(const std::string& s, int64_t lo, int64_t hi, int64_t& out) {
  int64_t v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Virtual-key codes by name, for readable scripts; any code 1..255 may be given as a number.
bool ParseKey(const std::string& word, int64_t& code) {
  // Numbers are tried first, so `key 7 tap` means code 7, not the digit key, whose code is 55.
  if (ParseInt(word, 1, 255, code)) return true;
  const std::string w = Lower(word);
  static const struct {
    const char* name;
    int code;
  } kNames[] = {{"backspace", vk::Backspace},
                {"tab", vk::Tab},
                {"enter", vk::Enter},
                {"return", vk::Enter},
                {"shift", vk::Shift},
                {"ctrl", vk::Ctrl},
                {"control", vk::Ctrl},
                {"alt", vk::Alt},
                {"escape", vk::Escape},
                {"esc", vk::Escape},
                {"space", vk::Space},
                {"left", vk::Left},
                {"up", vk::Up},
                {"right", vk::Right},
                {"down", vk::Down},
                {"insert", vk::Insert},
                {"delete", vk::Delete}};
  for (const auto& k : kNames) {
    if (w == k.name) {
      code = k.code;
      return true;
    }
  }
  if (w.size() == 1 && w[0] >= 'a' && w[0] <= 'z') {
    code = 'A' + (w[0] - 'a');
    return true;
  }
  int64_t f = 0;
  if (w.size() >= 2 && w[0] == 'f' && ParseInt(w.substr(1), 1, 12, f)) {
    code = vk::F1 + f - 1;
    return true;
  }
  return false;
}

// What follows the first `words` words of a line, trimmed.
std::string RestAfterWords(const std::string& line, int words) {
  size_t at = 0;
  for (int i = 0; i < words; ++i) {
    // Each round steps over the spaces before a word and then over the word. With three words,
    // `pad 1 attach Old pad` leaves at just after attach, and the rest trims to `Old pad`; a line
    // that ends with the counted words gives an empty string.
    at = line.find_first_not_of(" \t\r\f\v", at);
    if (at == std::string::npos) return {};
    at = line.find_first_of(" \t\r\f\v", at);
    if (at == std::string::npos) return {};
  }
  return Trim(line.substr(at));
}

// pad N attach [NAME] | detach | button B down|up | axis A V
std::string ParsePad(const std::vector<std::string>& w, const std::string& line, Command& c) {
  // Errors carry no line number here; ParseScript puts it in front. The pad number stays 1-based
  // in c.a, and ExecutePad subtracts one.
  if (w.size() < 3) return "'pad' needs a pad number and what the pad does";
  if (!ParseInt(w[1], 1, pad::kMaxPads, c.a)) return "bad pad number '" + w[1] + "' (1..8)";
  const std::string what = Lower(w[2]);
  if (what == "attach") {
    c.file = RestAfterWords(line, 3);  // the name may hold spaces
    c.op = Command::Op::PadAttach;
    return {};
  }
  if (what == "detach") {
    if (w.size() > 3) return "too many arguments to 'pad " + w[1] + " detach'";
    c.op = Command::Op::PadDetach;
    return {};
  }
  if (what != "button" && what != "axis")
    return "expected 'attach', 'detach', 'button' or 'axis', got '" + w[2] + "'";
  if (w.size() != 5) return "'pad " + w[1] + " " + w[2] + "' needs 2 arguments";
  if (what == "button") {
    pad::Button button;
    if (!pad::ButtonFromName(Lower(w[3]), button)) return "bad pad button '" + w[3] + "'";
    c.b = static_cast<int64_t>(button);
    const std::string dir = Lower(w[4]);
    if (dir != "down" && dir != "up") return "expected 'down' or 'up', got '" + w[4] + "'";
    c.c = dir == "down" ? 1 : 0;
    c.op = Command::Op::PadButton;
    return {};
  }
  pad::Axis axis;
  if (!pad::AxisFromName(Lower(w[3]), axis)) return "bad pad axis '" + w[3] + "'";
  c.b = static_cast<int64_t>(axis);
  if (!ParseInt(w[4], pad::kAxisMin, pad::kAxisMax, c.c))
    return "bad axis value '" + w[4] + "' (-32768..32767)";
  c.op = Command::Op::PadAxis;
  return {};
}

void EnsureParentDir(const std::string& file) {
  fs::path parent = fs::path(file).parent_path();
  std::error_code ec;
  if (!parent.empty()) fs::create_directories(parent, ec);
}

}  // namespace

Outcome<> HeadlessAudio::LoadEffect(int item, const std::string& gameName) {
  const Outcome<std::vector<uint8_t>> data = ReadWholeFile(gameName);
  // Only two tags of the header are checked, RIFF at 0 and WAVE at 8. The samples are not kept:
  // all that remains is the mark in loaded_.
  if (!data || !StartsWith(*data, 0, "RIFF") || !StartsWith(*data, 8, "WAVE")) {
    return Fail("Не удалось загрузить звук " + Cp1251ToUtf8(gameName),
                data ? gameName + ": not a WAVE file" : data.Failure().reason);
  }
  if (item >= 0 && item < static_cast<int>(loaded_.size()))
    loaded_[static_cast<size_t>(item)] = true;
  return {};
}

void HeadlessAudio::PlayEffect(int item) {
  // An effect is logged only when audio is initialised and the item was loaded, so a dump does not
  // list sounds that could not have been heard.
  if (initialised && item >= 0 && item < static_cast<int>(loaded_.size()) &&
      loaded_[static_cast<size_t>(item)]) {
    effects.push_back(item);
  }
}

Outcome<> HeadlessAudio::OpenMusic(const std::string& gameName) {
  // The window's device refuses the same files with the same words.
  const Outcome<> checked = CheckMusicFile(gameName);
  if (!checked) return checked;
  music.push_back("open " + gameName);
  return {};
}

void HeadlessAudio::PlayMusic() {
  music.push_back("play");
}

// The first bad line ends the parse with its number, and the commands read so far stay in out.
// Blank and comment-only lines give no command but still count in the numbering.
std::string ParseScript(const std::string& text, std::vector<Command>& out) {
  std::istringstream in(text);
  std::string raw;
  for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
    // A # starts a comment anywhere, also inside a file name. Without one, find gives npos and
    // substr takes the whole line.
    const std::string line = raw.substr(0, raw.find('#'));
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      return "line " + std::to_string(lineNo) + ": " + why;
    };
    auto want = [&](size_t n) -> std::string {
      if (w.size() < n + 1)
        return fail("'" + w[0] + "' needs " + std::to_string(n) + " argument(s)");
      if (w.size() > n + 1) return fail("too many arguments to '" + w[0] + "'");
      return {};
    };
    Command c;
    c.line = lineNo;
    const std::string cmd = Lower(w[0]);
    if (cmd == "net") {
      // net wait-peers N | net wait-players N | net wait-start | net claim SLOT... |
      // net wander SEED | net play-out N | net play-levels L N | net leave | net vanish |
      // net wait-watchers N | net save-replay FILE | net host-room | net join-room CODE |
      // net wait-room
      if (w.size() < 2) return fail("'net' needs a word");
      // The network word itself goes into c.file, in lower case, and ExecuteNet chooses by it. A
      // file name therefore has to go into c.path, unlike those of dump and screenshot.
      c.op = Command::Op::Net;
      c.file = Lower(w[1]);
      const bool counted = c.file == "wait-peers" || c.file == "wait-watchers" ||
                           c.file == "wait-players" || c.file == "wait-found" ||
                           c.file == "wander" || c.file == "play-out";
      if (counted) {
        if (w.size() != 3 || !ParseInt(w[2], 0, INT32_MAX, c.a))
          return fail("'net " + c.file + "' needs one number");
      } else if (c.file == "play-levels") {
        if (w.size() != 4 || !ParseInt(w[2], 1, INT32_MAX, c.a) ||
            !ParseInt(w[3], 0, INT32_MAX, c.b))
          return fail("'net play-levels' needs two numbers");
      } else if (c.file == "claim") {
        for (size_t i = 2; i < w.size(); ++i) {
          int64_t slot = 0;
          if (!ParseInt(w[i], 1, 4, slot)) return fail("bad slot '" + w[i] + "' (1..4)");
          // Slot s sets bit s - 1: `net claim 1 3` sets 1 and 4, together 5. Naming a slot twice
          // changes nothing.
          c.a |= int64_t{1} << (slot - 1);
        }
      } else if (c.file == "save-replay") {
        // The file name is the rest of the line, so it may hold spaces.
        const std::string rest = Trim(line);
        // The search uses w[1] as it was typed, since c.file is in lower case and might not be
        // found in the line.
        c.path = Trim(rest.substr(rest.find(w[1]) + w[1].size()));
        if (c.path.empty()) return fail("'net save-replay' needs a file name");
      } else if (c.file == "join-room") {
        if (w.size() != 3) return fail("'net join-room' needs a room's code");
        c.text = w[2];
      } else if (c.file == "wait-start" || c.file == "leave" || c.file == "vanish" ||
                 c.file == "host-room" || c.file == "wait-room") {
        if (w.size() != 2) return fail("too many arguments to 'net " + c.file + "'");
      } else {
        return fail("unknown network command '" + w[1] + "'");
      }
    } else if (cmd == "frames") {
      if (auto e = want(1); !e.empty()) return e;
      if (!ParseInt(w[1], 0, INT32_MAX, c.a)) return fail("bad frame count '" + w[1] + "'");
      c.op = Command::Op::Frames;
    } else if (cmd == "key") {
      if (auto e = want(2); !e.empty()) return e;
      if (!ParseKey(w[1], c.a)) return fail("bad key '" + w[1] + "' (1..255 or a key name)");
      const std::string dir = Lower(w[2]);
      if (dir == "down") {
        c.op = Command::Op::KeyDown;
      } else if (dir == "up") {
        c.op = Command::Op::KeyUp;
      } else if (dir == "tap") {
        c.op = Command::Op::KeyTap;
      } else {
        return fail("expected 'down', 'up' or 'tap', got '" + w[2] + "'");
      }
    } else if (cmd == "mouse") {
      if (auto e = want(2); !e.empty()) return e;
      if (!ParseInt(w[1], -100000, 100000, c.a)) return fail("bad mouse x '" + w[1] + "'");
      if (!ParseInt(w[2], -100000, 100000, c.b)) return fail("bad mouse y '" + w[2] + "'");
      c.op = Command::Op::Mouse;
    } else if (cmd == "button") {
      if (auto e = want(2); !e.empty()) return e;
      const std::string which = Lower(w[1]);
      if (which == "left") {
        // An index into the buttons table in Execute, so the two orders have to agree.
        c.a = 0;
      } else if (which == "right") {
        c.a = 1;
      } else if (which == "middle") {
        c.a = 2;
      } else {
        return fail("expected 'left', 'right' or 'middle', got '" + w[1] + "'");
      }
      const std::string dir = Lower(w[2]);
      if (dir == "down") {
        c.op = Command::Op::ButtonDown;
      } else if (dir == "up") {
        c.op = Command::Op::ButtonUp;
      } else if (dir == "tap") {
        c.op = Command::Op::ButtonTap;
      } else {
        return fail("expected 'down', 'up' or 'tap', got '" + w[2] + "'");
      }
    } else if (cmd == "activate" || cmd == "deactivate") {
      if (auto e = want(0); !e.empty()) return e;
      c.op = cmd == "activate" ? Command::Op::Activate : Command::Op::Deactivate;
    } else if (cmd == "dump" || cmd == "screenshot") {
      // The file name is the rest of the line, so it may hold spaces.
      c.file = Trim(Trim(line).substr(w[0].size()));
      if (c.file.empty()) return fail("'" + w[0] + "' needs a file name");
      c.op = cmd == "dump" ? Command::Op::Dump : Command::Op::Screenshot;
    } else if (cmd == "pad") {
      if (auto e = ParsePad(w, line, c); !e.empty()) return fail(e);
    } else {
      return fail("unknown command '" + w[0] + "'");
    }
    out.push_back(std::move(c));
  }
  return {};
}

// The seed is the clock's starting value in milliseconds: with one, the script's time is the same
// in every run; without one, it starts at the machine's time. The game and the network service get
// replayHost_, the object that records and plays back, and not host_ directly.
Runner::Runner(std::optional<uint64_t> seed, std::string dataDir)
    : clock_(seed ? *seed
                  : static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count())),
      host_(clock_),
      game_(std::make_unique<Game>(replayHost_, audio_)),
      calls_(std::make_unique<replay::GameCalls>(*game_)),
      dataDir_(std::move(dataDir)),
      session_(std::make_unique<FrameSession>(*calls_)) {
  // The window starts in the background: nothing runs before the first `activate`.
  session_->FocusLost();
  network_ = std::make_unique<net::ScreenService>(replayHost_, *session_, net::kDefaultPort);
}

void Runner::Record() {
  // Host and game calls write to one recorder. This has to come before Start, or the StartUp call
  // would be made with no recorder attached.
  replayHost_.RecordInto(&recorder_);
  calls_->RecordInto(&recorder_);
}

Runner::~Runner() {
  // The working directory belongs to the whole process, so it is put back. oldDir_ is empty when
  // EnterDataDir did not get that far.
  if (!oldDir_.empty() && chdir(oldDir_.c_str()) != 0) {
    // Nothing sensible is left to do; the process is usually about to end.
  }
}

// From here on relative file names, those in the script included, resolve against the data
// directory. The old directory is read before the change, and started_ is set only once the change
// has worked.
std::string Runner::EnterDataDir() {
  std::error_code ec;
  fs::path old = fs::current_path(ec);
  if (ec) return "cannot read the working directory: " + ec.message();
  if (chdir(dataDir_.c_str()) != 0) return "cannot enter the data directory " + dataDir_;
  oldDir_ = old.string();
  started_ = true;
  text_ = CreateTtfTextRenderer();
  if (text_) game_->Canvas.SetRenderer(text_.get());
  return {};
}

std::string Runner::Start() {
  // main calls this before a network game and RunScript calls it again, so a second call must do
  // nothing. PlayReplay sets started_ too, which lets a script go on from the replayed state.
  if (started_) return {};
  if (std::string e = EnterDataDir(); !e.empty()) return e;
  try {
    calls_->StartUp();
  } catch (const std::exception& e) {
    return std::string("start-up failed: ") + e.what();
  }
  return {};
}

// Runs the replay step by step and appends the results to log. With verify the first difference
// stops it and is returned; without it the replay runs to its end and the result is empty, though
// outOfStep_ is still set. A failed sync test stops it and is returned in either case.
std::string Runner::PlayReplay(const replay::Replay& r, bool verify, std::string& log) {
  if (started_) return "a replay must be played from start-up";
  if (std::string e = EnterDataDir(); !e.empty()) return e;
  if (const Outcome<> playable = replay::CheckPlayable(r); !playable)
    return playable.Failure().reason;
  replay::Playback playback(r, replayHost_, *calls_);
  std::string failure;
  while (!playback.Done()) {
    replay::Playback::Step step;
    try {
      step = playback.Next();
    } catch (const std::exception& e) {  // start-up failed
      return std::string("start-up failed: ") + e.what();
    }
    // Level ends and the end of the replay are logged with their hash whether they match or not,
    // as in `level end 2 (frame 900): HASH ok`. Other steps are logged only when they differ.
    const bool mark = step.kind == replay::Playback::Step::Kind::LevelEnd ||
                      step.kind == replay::Playback::Step::Kind::End;
    const std::string where = step.kind == replay::Playback::Step::Kind::LevelEnd
                                  ? "level end " + std::to_string(playback.LevelEnds())
                              : step.kind == replay::Playback::Step::Kind::End
                                  ? std::string("end")
                                  : std::string("call");
    if (mark) {
      log +=
          where + " (frame " + std::to_string(playback.FramesRun()) + "): " + HashText(step.actual);
      log += step.inStep ? " ok\n" : " differs, recorded " + HashText(step.recorded) + "\n";
    } else if (!step.inStep) {
      log += "frame " + std::to_string(playback.FramesRun()) + ": " + step.why + "\n";
    }
    if (!SyncFailure().empty()) {
      failure = SyncFailure();
      outOfStep_ = true;
      break;
    }
    if (!step.inStep && failure.empty()) {
      failure = "out of step at " +
                (mark ? where : "frame " + std::to_string(playback.FramesRun())) + ": " + step.why;
      outOfStep_ = true;
      if (verify) break;
    }
  }
  // A script may go on from here, on the runner's own clock.
  replayHost_.StopPlayback();
  session_->ContinueAfter(playback.Focused(), game_->Activated,
                          static_cast<int64_t>(playback.FramesRun()));
  return verify || !SyncFailure().empty() ? failure : std::string();
}

void Runner::SyncKeyboard() {
  // The game sees no key down while its window is not in the foreground. The keys only, as
  // the window's device does: the pads' part is the frame session's, set at each frame.
  Game& g = *game_;
  // held_ keeps what the script holds even while the window is in the background, so keys still
  // held come back when focus returns.
  const bool focused = session_->Focused(clock_);
  for (int k = 1; k < 256; ++k) g.Keyboard.Set(k, focused && held_[static_cast<size_t>(k)]);
}

// Serves the network screen, waits for the other machines' input, paces, copies the keys and then
// runs the frame. Callers have already moved clock_ and checked that a frame is due. Offline Net()
// is null, and only the serving, the keys and the frame remain.
void Runner::RunFrame() {
  network_->Serve(*game_);
  if (net::NetGame* net_ = Net()) {
    // A network frame waits for every machine's input; the game gives up by itself on a
    // machine silent too long, so this ends.
    const bool playing = net_->GetPhase() == net::Phase::Playing;
    net_->Pump(*game_);
    while (net_->WaitingFor() >= 0) net_->Pump(*game_, 2);
    // The game ended while this machine waited (at the menu, for its last frames to be
    // confirmed): the frame it waited for is not run, as on the machines that ended at once.
    if (playing && net_->GetPhase() != net::Phase::Playing) return;
    if (paced_ && net_->Active()) {
      // Without pacing, frames follow each other as fast as input arrives. The due time is counted
      // from the last frame's real time, not from a fixed schedule, so a late frame is not made up
      // for by shorter ones.
      const auto due = lastNetFrame_ + std::chrono::milliseconds(FramePacer::kFrameIntervalMs);
      while (std::chrono::steady_clock::now() < due) net_->Pump(*game_, 1);
      lastNetFrame_ = std::chrono::steady_clock::now();
    }
  }
  SyncKeyboard();
  session_->Frame(clock_);
  // A watcher behind runs the frames it missed at once, drawing none but the last.
  net::NetGame* net_ = Net();
  if (!net_ || net_->FramesBehind() <= net::kWatchCatchUpAbove) return;
  // Saved and put back, not set to true, because with --no-draw it is false already.
  const bool draw = game_->DrawPictures;
  game_->DrawPictures = false;
  while (net_->GetPhase() == net::Phase::Playing &&
         net_->FramesBehind() > net::kWatchFollowFrames + 1) {
    // clock_ stands still here, so the missed frames all run at one script time. The loop stops
    // one frame above the following distance, which leaves that one for the drawn frame after it.
    session_->Frame(clock_);
    net_->Pump(*game_);
  }
  game_->DrawPictures = draw;
  session_->Frame(clock_);
}

Outcome<> Runner::HostNet(uint16_t port) {
  return network_->Host(*game_, port);
}

Outcome<> Runner::JoinNet(const std::string& where) {
  return network_->Join(*game_, where);
}

Outcome<> Runner::WatchNet(const std::string& where) {
  return network_->Watch(*game_, where);
}

void Runner::FinishNet(int64_t limitMs) {
  if (Net()) Net()->AwaitDelivery(*game_, limitMs);
}

std::string Runner::NetWait(const std::function<bool()>& done, const std::string& what) {
  // Real time is used because the other machines do not follow clock_, which stands still during
  // the wait. done is tested before the first pump, so a condition that already holds returns at
  // once. It should also be true once the game has ended, as the callers' conditions are, or the
  // wait would run to its limit.
  const auto since = std::chrono::steady_clock::now();
  while (!done()) {
    Net()->Pump(*game_, 5);
    if (std::chrono::steady_clock::now() - since > std::chrono::milliseconds(net::kWaitLimitMs))
      return "gave up waiting for " + what;
  }
  return {};
}

net::LocalInput Runner::Wander(const Game& g) {
  // A player of no skill: a new direction, or none, every eight frames, a bomb now and then,
  // and a click on the story and result screens.
  auto next = [&] {
    // Xorshift: the same seed gives the same sequence in every run. A state of 0 would stay 0 for
    // ever.
    wander_ ^= wander_ << 13;
    wander_ ^= wander_ >> 7;
    wander_ ^= wander_ << 17;
    return wander_;
  };
  net::LocalInput in;
  // The count is tested before it is raised, so new actions are drawn at 0, 8, 16 and held in
  // between.
  if (wanderFrames_++ % 8 == 0) {
    for (uint8_t& a : wanderActions_) {
      // One number gives both choices. r % 5 picks one of four direction bits or, at 4, none; what
      // lies above the low eight bits decides on a bomb, about one time in six. For r = 258, 258 %
      // 5 = 3 gives 1 << 3 = 8, and 258 >> 8 = 1 gives no bomb, so a is 8.
      const uint64_t r = next();
      a = static_cast<uint8_t>((r % 5 < 4 ? 1 << (r % 5) : 0) |
                               ((r >> 8) % 6 == 0 ? 1 << actBomb : 0));
    }
  }
  in.actions = wanderActions_;
  in.click = (g.ScreenState == Screen::ssStory || g.ScreenState == Screen::ssLevelResult ||
              g.ScreenState == Screen::ssRoundResult || g.ScreenState == Screen::ssMatchResult) &&
             wanderFrames_ % 20 == 0;
  return in;
}

// Searching and the room commands come first because they work without a network game; the rest
// need Net(). A wait that gives up leaves its reason in e, which gets the line number at the end.
std::string Runner::ExecuteNet(const Command& c) {
  auto fail = [&](const std::string& why) { return "line " + std::to_string(c.line) + ": " + why; };
  if (c.file == "wait-found") {
    // The network screen's search: waits until N games have answered.
    const auto since = std::chrono::steady_clock::now();
    while (game_->Network.found.size() < static_cast<size_t>(c.a)) {
      network_->Serve(*game_);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (std::chrono::steady_clock::now() - since > std::chrono::milliseconds(net::kWaitLimitMs))
        return fail("gave up waiting for " + std::to_string(c.a) + " game(s) to answer");
    }
    return {};
  }
  if (c.file == "host-room" || c.file == "join-room") {
    // As the command line's --host-room and --join-room; a failure is the screen's status.
    const Outcome<> room = c.file == "host-room" ? HostRoom() : JoinRoom(c.text);
    // The script goes on after this failure; the text shows in the next dump's errors.
    if (!room) host_.errors.push_back(room.Failure().message);
    return {};
  }
  if (c.file == "wait-room") {
    // Until the room is open (its host) or its host reached (the others), or it came to
    // nothing; served as between frames.
    const auto since = std::chrono::steady_clock::now();
    const auto settled = [&] {
      const net::RoomLink* r = network_->Room();
      // A missing room, trouble or an ended game counts as settled, so the script moves on and can
      // dump the outcome instead of waiting for the limit.
      if (!r || !r->Trouble().empty()) return true;
      if (!Net() || Net()->GetPhase() == net::Phase::Ended) return true;
      return Net()->GetRole() == net::Role::Host ? r->Ready() : r->FirstReached() >= 0;
    };
    while (!settled()) {
      network_->Serve(*game_);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (std::chrono::steady_clock::now() - since > std::chrono::milliseconds(net::kWaitLimitMs))
        return fail("gave up waiting for the room");
    }
    network_->Serve(*game_);
    return {};
  }
  if (!Net()) return fail("no network game: start with --host or --join");
  net::NetGame& n = *Net();
  std::string e;
  if (c.file == "wait-peers") {
    e = NetWait([&] { return n.Peers() >= c.a || n.GetPhase() == net::Phase::Ended; },
                std::to_string(c.a) + " peer(s)");
  } else if (c.file == "wait-watchers") {
    e = NetWait([&] { return n.Watchers() >= c.a || n.GetPhase() == net::Phase::Ended; },
                std::to_string(c.a) + " watcher(s)");
  } else if (c.file == "wait-players") {
    const auto present = [&] {
      // This n counts slots and hides the network game n inside the lambda.
      int n = 0;
      for (const PlayerSlotRecord& p : game_->PlayerSlot) n += p.Present ? 1 : 0;
      return n;
    };
    e = NetWait([&] { return present() >= c.a || n.GetPhase() == net::Phase::Ended; },
                std::to_string(c.a) + " player(s)");
  } else if (c.file == "wait-start") {
    e = NetWait(
        [&] { return n.GetPhase() != net::Phase::Connecting && n.GetPhase() != net::Phase::Lobby; },
        "the start");
  } else if (c.file == "claim") {
    e = NetWait([&] { return n.GetPhase() != net::Phase::Connecting; }, "the host's welcome");
    // ParseScript limits slots to 1..4, so the mask uses bits 0 to 3 and fits the narrower type:
    // slots 2 and 4 make 2 + 8 = 10.
    n.Claim(*game_, static_cast<uint8_t>(c.a));
  } else if (c.file == "wander") {
    // The + 1 gives seed 0 the state 1, since Wander's generator would yield nothing but zeros
    // from a state of 0.
    wander_ = static_cast<uint64_t>(c.a) * 0x9E3779B97F4A7C15ull + 1;
    n.InputFrom([this](const Game& g) { return Wander(g); });
  } else if (c.file == "play-out") {
    // Frames until the network game is over (back at the menu, or stopped), at most N.
    for (int64_t i = 0; i < c.a && n.GetPhase() == net::Phase::Playing; ++i) {
      // A step counts towards N even when no frame is due, so the loop also ends while the window
      // is in the background.
      clock_ += FramePacer::kFrameIntervalMs;
      if (session_->WhatIsDue(clock_) == FrameSession::Due::Frame) RunFrame();
    }
  } else if (c.file == "play-levels") {
    // Frames until L levels have ended in the network game (or it is over), at most N.
    for (int64_t i = 0; i < c.b && n.GetPhase() == net::Phase::Playing &&
                        n.LevelHashes().size() < static_cast<size_t>(c.a);
         ++i) {
      // L is compared with the game's whole list of level hashes, not with those added since this
      // command: with two in the list, `net play-levels 3 N` waits for one more.
      clock_ += FramePacer::kFrameIntervalMs;
      if (session_->WhatIsDue(clock_) == FrameSession::Due::Frame) RunFrame();
    }
  } else if (c.file == "leave") {
    n.End(*game_, net::EndReason::Left);
  } else if (c.file == "vanish") {
    n.End(*game_, net::EndReason::Vanished);
  } else if (c.file == "save-replay") {
    // The replay this machine kept of the network game, once it has ended.
    if (n.Replay().empty()) return fail("no network game has ended here: no replay to save");
    EnsureParentDir(c.path);
    if (const Outcome<> saved = WriteFileReplacing(c.path, n.Replay()); !saved)
      return fail(saved.Failure().reason);
  }
  // The notice goes to the next dump's errors and does not fail the script.
  if (n.GetPhase() == net::Phase::Ended && !n.Notice().empty()) host_.errors.push_back(n.Notice());
  return e.empty() ? std::string() : fail(e);
}

std::string Runner::Dump() {
  DumpExtras x;
  x.effects = std::move(audio_.effects);
  x.music = std::move(audio_.music);
  x.errors = std::move(host_.errors);
  // A moved-from vector has no promised content, so the lists are cleared to make the next dump
  // start from empty ones. Frame count, clock and full-screen toggles are running totals and are
  // left alone.
  audio_.effects.clear();
  audio_.music.clear();
  host_.errors.clear();
  x.frames = session_->FramesRun();
  x.clockMs = clock_;
  x.focused = session_->Focused(clock_);
  x.windowClosed = host_.closeRequested;
  x.fullScreenToggles = host_.fullScreenToggles;
  x.musicMuted = audio_.musicMuted;
  for (int n = 0; n < pad::kMaxPads; ++n) x.pads[static_cast<size_t>(n)] = session_->Pads().Info(n);
  x.net = Net();
  x.room = network_ ? network_->Room() : nullptr;
  return DumpJson(*game_, x);
}

// Carries out one command and gives an error, or an empty string. Input commands do not move time;
// only `frames` and the two network play commands do.
std::string Runner::Execute(const Command& c) {
  Game& g = *game_;
  FrameSession& session = *session_;
  auto fail = [&](const std::string& why) { return "line " + std::to_string(c.line) + ": " + why; };
  // Once the window is closed the program has ended: nothing reaches the game any more,
  // but the final state can still be dumped.
  const bool closed = host_.closeRequested;
  const MouseButton buttons[] = {MouseButton::Left, MouseButton::Right, MouseButton::Middle};
  const int key = static_cast<int>(c.a);
  switch (c.op) {
    case Command::Op::Frames:
      // A closed window or a sync failure ends the loop early; RunScript then reports the sync
      // failure with this line's number.
      for (int64_t i = 0; i < c.a && !host_.closeRequested && SyncFailure().empty(); ++i) {
        // Time passes whether or not the timer may fire; a frame is due at every step.
        clock_ += FramePacer::kFrameIntervalMs;
        if (session.WhatIsDue(clock_) == FrameSession::Due::Frame) RunFrame();
      }
      break;
    case Command::Op::KeyDown:
      // A script holds keys exactly: the key is down until its `up`, frames or not.
      held_[static_cast<size_t>(key)] = true;
      SyncKeyboard();
      if (!closed) session.HotkeyDown(key);
      break;
    case Command::Op::KeyUp:
      held_[static_cast<size_t>(key)] = false;
      SyncKeyboard();
      break;
    // held_ is not touched, so a tap of a key that is also held does not release it there.
    case Command::Op::KeyTap:
      // Pressed and released between two frames, as the window sees a quick keystroke.
      if (!closed) session.KeyDown(key);
      break;
    case Command::Op::Mouse:
      if (!closed) session.PointerMoved(static_cast<int>(c.a), static_cast<int>(c.b));
      break;
    case Command::Op::ButtonDown:
      if (!closed) session.ButtonDown(buttons[c.a]);
      break;
    case Command::Op::ButtonUp:
      if (!closed) session.ButtonUpAtOnce(buttons[c.a]);
      break;
    case Command::Op::ButtonTap:
      // Pressed and released between two frames, as the window sees a touchpad tap.
      if (!closed) {
        session.ButtonDown(buttons[c.a]);
        session.ButtonUp(buttons[c.a], clock_);
      }
      break;
    case Command::Op::Activate:
      if (closed || session.Focused(clock_)) break;
      session.FocusGained();
      // Focus has to come first: SyncKeyboard passes keys on only when the session is focused, and
      // keys held since before come back now.
      SyncKeyboard();
      if (session.WhatIsDue(clock_) == FrameSession::Due::Activation) session.Activate();
      break;
    case Command::Op::Deactivate:
      session.FocusLost();
      SyncKeyboard();
      break;
    case Command::Op::Dump: {
      EnsureParentDir(c.file);
      const std::string text = Dump();
      std::ofstream out(c.file, std::ios::binary | std::ios::trunc);
      out << text;
      // Closing before the test flushes the last bytes, so a full disk shows up here as well.
      out.close();
      if (!out) return fail("cannot write " + c.file);
      break;
    }
    case Command::Op::Net:
      return ExecuteNet(c);
    case Command::Op::PadAttach:
    case Command::Op::PadDetach:
    case Command::Op::PadButton:
    case Command::Op::PadAxis:
      if (!closed) return ExecutePad(c);
      break;
    case Command::Op::Screenshot:
      if (!g.DrawPictures) return fail("no pictures are made with --no-draw");
      if (session.FramesRun() == 0) return fail("no frame has been presented yet");
      EnsureParentDir(c.file);
      if (const Outcome<> saved = SaveBitmapFile(c.file, g.BackBuffer); !saved) {
        return fail(saved.Failure().message);
      }
      break;
  }
  return {};
}

std::string Runner::ExecutePad(const Command& c) {
  FrameSession& session = *session_;
  const std::string number = std::to_string(c.a);
  auto fail = [&](const std::string& why) {
    return "line " + std::to_string(c.line) + ": pad " + number + " " + why;
  };
  // ParsePad has limited c.a to 1..kMaxPads, so the index is in range. This is a reference, so the
  // assignments below change the runner's table; a negative value means unplugged.
  int64_t& instance = padInstance_[static_cast<size_t>(c.a - 1)];
  if (c.op == Command::Op::PadAttach) {
    if (instance >= 0) return fail("is plugged in already");
    const int64_t connection = nextPadInstance_++;
    // One id per script pad, so that a pad plugged back in is matched to its number as a
    // real one is by its GUID.
    const int n = session.PadAttached("headless pad " + number, connection,
                                      c.file.empty() ? "Headless pad " + number : c.file);
    // If `pad 2 attach` comes before any other pad, the session gives out index 0 while c.a - 1 is
    // 1, and the script stops with "became pad 1".
    if (n != c.a - 1) {
      return fail("became pad " + std::to_string(n + 1) +
                  ": pads are numbered in the order they are first plugged in");
    }
    instance = connection;
    return {};
  }
  if (instance < 0) return fail("is not plugged in");
  switch (c.op) {
    case Command::Op::PadDetach:
      session.PadDetached(instance, clock_);
      // Cleared only after the session has been told, since that call needs the old number.
      instance = -1;
      break;
    case Command::Op::PadButton:
      session.PadButton(instance, static_cast<pad::Button>(c.b), c.c != 0, clock_);
      break;
    // Only PadAxis is left: attach has returned above, and Execute sends nothing but pad commands
    // here.
    default:
      session.PadAxis(instance, static_cast<pad::Axis>(c.b), static_cast<int>(c.c), clock_);
      break;
  }
  return {};
}

std::string Runner::RunScript(const std::string& text) {
  std::vector<Command> commands;
  // Parsing comes first, so a typo on the last line is reported before any command of the script
  // runs.
  if (std::string e = ParseScript(text, commands); !e.empty()) return e;
  if (std::string e = Start(); !e.empty()) return e;
  for (const Command& c : commands) {
    if (std::string e = Execute(c); !e.empty()) return e;
    // Execute does not return a sync failure from running frames, so it is looked for after each
    // command.
    if (!SyncFailure().empty()) return "line " + std::to_string(c.line) + ": " + SyncFailure();
  }
  return {};
}

void Runner::StartSyncTest(int back) {
  sync_ = std::make_unique<headless::SyncTest>(back, *calls_, replayHost_);
}

std::string Runner::SyncFailure() const {
  // An empty string means either no test or no difference so far. The frame loop, PlayReplay and
  // RunScript all use a filled one as the signal to stop.
  return sync_ && !sync_->Failure().empty() ? "sync test: " + sync_->Failure() : std::string();
}

}  // namespace vt::headless
