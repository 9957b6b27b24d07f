#pragma once
// Errors the player would otherwise never see. Where no message box can be shown (no
// message system, no dialog helper) the message is also drawn over the picture, at the
// bottom in the game's font, for a few seconds. Only the presented picture carries it: the
// back buffer, screenshots and the game's state never do.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/surface.h"

namespace vt {

class ScreenNotice {
 public:
  // How long a message stays, counted from the first picture that shows it (start-up
  // errors come before the window shows anything).
  static constexpr uint64_t kShowMs = 6000;
  static constexpr size_t kMaxMessages = 3;
  static constexpr int kMaxLines = 6;

  // Adds a message (UTF-8); the oldest goes when more than kMaxMessages wait.
  void Post(const std::string& utf8);
  // The picture to present at nowMs: `frame` itself when no message is due, else a copy of
  // it with the messages drawn over it. Without a renderer the messages are dropped.
  const Surface& Over(const Surface& frame, uint64_t nowMs, TextRenderer* text);
  // True while a message is on screen or waiting to be shown.
  bool Pending() const { return !messages_.empty(); }
  // Milliseconds until the picture must be shown again to take a message away; -1 for none.
  int64_t RepaintInMs(uint64_t nowMs) const;

  // The lines drawn by the last Over (for tests).
  const std::vector<std::string>& LastLines() const { return lines_; }

 private:
  struct Message {
    std::string text;
    bool shown = false;
    uint64_t since = 0;
  };
  std::deque<Message> messages_;
  std::vector<std::string> lines_;
  Surface composed_;
};

}  // namespace vt
