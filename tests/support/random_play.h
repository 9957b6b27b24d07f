#pragma once
// Scripts of random play through the whole game, for the runner's tests.
#include <random>
#include <sstream>
#include <string>

namespace vt::testing {

// Leaves the splash, opens setup, switches all four slots on, picks the mode and starts.
inline std::string StartScript(int mode) {
  std::ostringstream s;
  s << "activate\nframes 3\nmouse 320 300\nbutton left down\nbutton left up\nframes 70\n"
       "mouse 135 100\nbutton left down\nframes 1\nbutton left up\nmouse 600 300\nframes 90\n";
  for (int x : {90, 240, 390, 540})
    s << "mouse " << x << " 110\nbutton left down\nbutton left up\n";
  for (int i = 0; i < mode; i++) s << "mouse 325 40\nbutton left down\nbutton left up\n";
  s << "frames 3\nmouse 325 468\nbutton left down\nframes 1\nbutton left up\nframes 5\n"
       "mouse 600 300\nbutton left down\nbutton left up\n";
  return s.str();
}

// The default keys of the four players, and a click now and then to go on after a level.
inline std::string RandomInput(unsigned seed, int steps) {
  static const int kKeys[] = {38, 40, 37, 39, 17, 87,  83,  65,  68,  16,
                              73, 75, 74, 76, 18, 104, 101, 100, 102, 96};
  std::mt19937 r(seed);
  std::ostringstream s;
  bool held[256] = {};
  for (int i = 0; i < steps; i++) {
    int c = static_cast<int>(r() % 1000);
    if (c < 300) {
      int k = kKeys[r() % 20];
      s << "key " << k << (held[k] ? " up\n" : " down\n");
      held[k] = !held[k];
    } else if (c < 330) {
      s << "button left down\nframes 1\nbutton left up\n";
    } else if (c < 332) {
      s << "key 27 down\nframes 1\nkey 27 up\n";
    } else {
      s << "frames " << 1 + r() % 7 << "\n";
    }
  }
  return s.str();
}

}  // namespace vt::testing
