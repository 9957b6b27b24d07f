#pragma once
// One headless runner process of a network test, its output in a file; killed if it outlives
// the test's limit.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vt::testing {

// One runner process; killed if it outlives the test's limit.
class Machine {
 public:
  Machine(const std::filesystem::path& dir, const std::string& name,
          const std::vector<std::string>& netArgs, const std::string& script, bool pictures = false)
      : out_(dir / (name + ".out")) {
    const std::filesystem::path scriptPath = dir / (name + ".txt");
    std::ofstream(scriptPath) << script;
    std::vector<std::string> args = {VERTUSHAN_HEADLESS, "--data", VERTUSHAN_DATA_DIR};
    if (!pictures) args.push_back("--no-draw");
    args.insert(args.end(), netArgs.begin(), netArgs.end());
    args.push_back(scriptPath.string());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  ~Machine() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Whether it has exited, without waiting.
  bool Exited() {
    if (!exited_ && pid_ > 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return exited_ || pid_ <= 0;
  }
  // The exit status, or -1 when it ran past the deadline (and was killed).
  int Wait(std::chrono::steady_clock::time_point deadline) {
    if (pid_ <= 0) return -2;
    while (!exited_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        exited_ = true;
        status_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
  }
  std::string Output() const {
    std::ifstream in(out_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path out_;
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
};

// The setup screen with slot 1 on, as the host leaves it for the peers to join: a game
// started with --host goes on from the menu to the setup screen by itself.
inline const char* kHostToSetup = R"(activate
frames 20
mouse 320 300
button left down
button left up
frames 70
mouse 600 300
frames 90
mouse 90 110
button left down
button left up
frames 5
)";
// The same for a game started without --host: through the menu's first item.
inline const char* kMenuToSetup = R"(activate
frames 20
mouse 320 300
button left down
button left up
frames 70
mouse 135 100
button left down
frames 1
button left up
mouse 600 300
frames 90
mouse 90 110
button left down
button left up
frames 5
)";

}  // namespace vt::testing
