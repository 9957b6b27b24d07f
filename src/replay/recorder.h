#pragma once
// Writes down, compactly, every call from outside as it is made (see format.h). Frames cost a
// byte or less when the input stays as it was; a pointer move is kept until the next other
// call, since the pointer handler only places the pointer and no call between could see it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/keyboard.h"
#include "replay/format.h"

namespace vt::replay {

class Recorder {
 public:
  void StartUp() { Put(tag::kStartUp); }
  // Start-up is done: the header's data hash and the key bindings it read.
  void StartedUp(uint64_t dataHash, std::vector<int32_t> keyBindings);
  void Activate() { Put(tag::kActivate); }
  void Frame(uint64_t nowMs, const KeyboardState& input);
  void KeyPressed(int key);
  void PointerMoved(int x, int y);
  void ButtonPressed(int button) { Put(static_cast<uint8_t>(tag::kButtonDown + button)); }
  void ButtonReleased(int button) { Put(static_cast<uint8_t>(tag::kButtonUp + button)); }
  void Focus(bool gained) { Put(gained ? tag::kFocusGained : tag::kFocusLost); }
  // A clock reading, made during the call recorded last.
  void Clock(uint64_t reading);
  void GameStart() { Put(tag::kGameStart); }
  // The comforts were on as the run started (written right after the start-up).
  void ComfortsOn() { Put(tag::kComforts); }
  void LevelEnd(uint64_t stateHash);
  // A network game's replay: the play state it starts from and the seed of its clock, then
  // every frame's input of every machine. Its file is then of the network format.
  void NetworkStart(uint64_t clockSeed, const std::vector<uint8_t>& playState);
  void NetworkFrame(const NetInput& in);

  // The replay file of everything so far, ending with `endHash`.
  std::vector<uint8_t> File(const std::string& gameVersion, uint64_t endHash) const;
  size_t Bytes() const { return events_.size(); }

 private:
  void Put(uint8_t t);  // writes what is pending, then the tag
  void AppendPending(std::vector<uint8_t>& out) const;
  void WritePending();

  std::vector<uint8_t> events_;
  uint64_t dataHash_ = 0;
  uint64_t seed_ = 0;
  bool seeded_ = false;
  std::vector<int32_t> keyBindings_;

  KeyboardState input_;
  uint64_t lastFrameMs_ = 0;
  uint64_t lastDt_ = 0;
  bool frameLast_ = false;  // the last thing written is a frame: a like one can repeat it
  uint64_t repeats_ = 0;    // frames like the last one, not yet written
  int32_t pointerX_ = 0, pointerY_ = 0;  // as written
  int32_t pendingX_ = 0, pendingY_ = 0;
  bool pointerPending_ = false;
  uint64_t lastClock_ = 0;
  bool network_ = false;
  NetInput lastNet_;
};

}  // namespace vt::replay
