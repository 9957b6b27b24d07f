#include "harness.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include "headless/runner.h"
#include "pads/controls.h"

namespace vt::fuzz {

namespace {

namespace fs = std::filesystem;

// A copy of the data directory for this process alone (fuzzing jobs run side by side), made
// on first use and removed when the process ends normally.
class Sandbox {
 public:
  static Sandbox& Get() {
    static Sandbox* sandbox = new Sandbox();
    return *sandbox;
  }
  const std::string& Dir() const { return dir_; }

  void Put(const std::string& path, const uint8_t* data, size_t size) {
    const fs::path file = fs::path(dir_) / path;
    if (pristine_.count(path) == 0) pristine_[path] = Read(file);
    Write(file, data, size);
  }

  void Restore() {
    for (const auto& [path, bytes] : pristine_) {
      const fs::path file = fs::path(dir_) / path;
      if (bytes) {
        Write(file, bytes->data(), bytes->size());
      } else {
        std::error_code ec;
        fs::remove(file, ec);
      }
    }
  }

 private:
  Sandbox() {
    const char* from = std::getenv("VERTUSHAN_FUZZ_DATA");
    const fs::path source = from != nullptr ? fs::path(from) : fs::path(VERTUSHAN_DATA_DIR);
    std::string pattern = (fs::temp_directory_path() / "vertushan-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Die("cannot make a temporary folder");
    dir_ = pattern;
    std::error_code ec;
    fs::copy(source, dir_, fs::copy_options::recursive, ec);
    if (ec) Die("cannot copy the data directory " + source.string() + ": " + ec.message());
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Get().dir_, ignored);
    });
  }

  static std::optional<std::vector<uint8_t>> Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  }

  static void Write(const fs::path& file, const uint8_t* data, size_t size) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) Die("cannot write " + file.string());
  }

  [[noreturn]] static void Die(const std::string& why) {
    std::fprintf(stderr, "fuzz harness: %s\n", why.c_str());
    std::abort();
  }

  std::string dir_;
  std::map<std::string, std::optional<std::vector<uint8_t>>> pristine_;
};

std::string Click(int x, int y) {
  std::ostringstream s;
  s << "mouse " << x << " " << y << "\nbutton left down\nframes 1\nbutton left up\n";
  return s.str();
}

}  // namespace

void PutFile(const std::string& path, const uint8_t* data, size_t size) {
  Sandbox::Get().Put(path, data, size);
}

void RestoreFiles() {
  Sandbox::Get().Restore();
}

void Play(const std::string& script) {
  Play(script, {});
}

void Play(const std::string& script, const std::function<void(Game&)>& setUp) {
  // To watch what a target does: its script, for vertushan-headless with screenshots added.
  if (const char* keep = std::getenv("VERTUSHAN_FUZZ_SCRIPT")) {
    std::ofstream(keep, std::ios::trunc) << script;
  }
  headless::Runner runner(1, Sandbox::Get().Dir());
  if (setUp) {
    const fs::path back = fs::current_path();
    fs::current_path(Sandbox::Get().Dir());
    setUp(runner.game());
    fs::current_path(back);
  }
  const std::string error = runner.RunScript(script);
  if (!error.empty() && error.rfind("start-up failed: ", 0) != 0) {
    std::fprintf(stderr, "fuzz harness: the runner cannot follow the script: %s\n", error.c_str());
    std::abort();
  }
}

void PlayReplay(const replay::Replay& replay) {
  headless::Runner runner(std::nullopt, Sandbox::Get().Dir());  // the replay brings its clock
  std::string log;
  runner.PlayReplay(replay, false, log);  // a refusal or a failed start-up is the game's answer
}

namespace steps {

std::string ToMenu() {
  // The menu's buttons glide in; after 20 frames each is under X 100.
  return "activate\nframes 3\n" + Click(320, 300) + "frames 20\n";
}

std::string Choose(int button, int frames) {
  // Button i is lit while the pointer is within X 45..145 of its left edge, Y 60+30i..80+30i.
  return Click(100, 70 + 30 * button) + "mouse 600 20\nframes " + std::to_string(frames) + "\n";
}

std::string BackToMenu() {
  return "key escape down\nframes 2\nkey escape up\nframes 22\n";
}

std::string Setup(int mode, int heroClicks) {
  // After 80 frames the panels are near Y 105 and the start button near Y 465; each slot's
  // figure stands below its panel, at X 85+150p.
  std::string s = Choose(1, 80);
  for (int x : {90, 240, 390, 540}) s += Click(x, 110);
  for (int i = 0; i < mode; ++i) s += Click(325, 40);
  s += "frames 3\n";
  for (int i = 0; i < heroClicks; ++i) {
    for (int x : {100, 250, 400, 550}) s += Click(x, 165);
  }
  return s + "mouse 100 165\nframes 2\n";  // the first hero's description
}

std::string Start(int mode, int storyFrames) {
  std::string s = Click(325, 468) + "mouse 600 300\n";
  if (mode == 0) s += "frames " + std::to_string(storyFrames) + "\n" + Click(600, 300);
  return s + "frames 1\n";
}

std::string Play(int frames, unsigned seed, bool anyKey) {
  static const int kPlayerKeys[] = {38, 40, 37, 39, 17, 87,  83,  65,  68,  16,
                                    73, 75, 74, 76, 18, 104, 101, 100, 102, 96};
  std::mt19937 random(seed);
  std::ostringstream s;
  bool held[256] = {};
  std::map<std::string, bool> padHeld;
  if (anyKey) s << "pad 1 attach\npad 2 attach\n";
  for (int done = 0; done < frames;) {
    if (anyKey && random() % 3 == 0) {
      // The two pads: a button, or a stick or trigger anywhere in its range.
      const int pad = 1 + static_cast<int>(random() % 2);
      if (random() % 3 == 0) {
        constexpr auto kAxes = static_cast<unsigned>(vt::pad::Axis::kCount);
        s << "pad " << pad << " axis "
          << vt::pad::AxisName(static_cast<vt::pad::Axis>(random() % kAxes)) << " "
          << static_cast<int>(random() % 65536) - 32768 << "\n";
      } else {
        constexpr auto kButtons = static_cast<unsigned>(vt::pad::Button::kCount);
        const std::string button =
            "pad " + std::to_string(pad) + " button " +
            std::string(vt::pad::ButtonName(static_cast<vt::pad::Button>(random() % kButtons)));
        bool& down = padHeld[button];
        s << button << (down ? " up\n" : " down\n");
        down = !down;
      }
    } else {
      int key = kPlayerKeys[random() % 20];
      if (anyKey) {
        key = 1 + static_cast<int>(random() % 255);
        if (key == 27 || key == 121 || key == 123) continue;  // Escape, F10, F12
      }
      s << "key " << key << (held[key] ? " up\n" : " down\n");
      held[key] = !held[key];
    }
    const int n = std::min(frames - done, 1 + static_cast<int>(random() % 6));
    s << "frames " << n << "\n";
    done += n;
  }
  for (int k = 1; k < 256; ++k) {
    if (held[k]) s << "key " << k << " up\n";
  }
  for (const auto& [button, down] : padHeld) {
    if (down) s << button << " up\n";
  }
  return s.str();
}

std::string LeaveLevel() {
  return "key escape down\nframes 2\nkey escape up\nframes 10\n" + Click(600, 300) + "frames 22\n";
}

std::string EditorLoad(const std::string& name, int frames) {
  // A command key opens the prompt and holds typing off for 10 frames; each letter then
  // holds it off for 5.
  std::string s = Choose(3, 30) + "key l down\nframes 1\nkey l up\nframes 11\n";
  for (char c : name) {
    const std::string key = c >= '0' && c <= '9' ? std::to_string(int{c}) : std::string(1, c);
    s += "key " + key + " down\nframes 1\nkey " + key + " up\nframes 5\n";
  }
  return s + "key enter down\nframes 1\nkey enter up\nframes " + std::to_string(frames) + "\n";
}

}  // namespace steps

}  // namespace vt::fuzz
