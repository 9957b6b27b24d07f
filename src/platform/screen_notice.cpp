/*
 * Keeps a short queue of messages and draws them on a band at the bottom of a copy of the frame.
 * Post() only queues; Over() starts a message's clock when it first draws it, drops the expired
 * ones and wraps the rest into lines. RepaintInMs() tells the caller when Over() is needed again,
 * so both must agree on the moment a message ends.
 */
#include "platform/screen_notice.h"

#include <algorithm>

namespace vt {

namespace {

constexpr int kFontPt = 10;  // the game's own text size
constexpr int kLineHeight = 17;
constexpr int kMargin = 6;
constexpr uint32_t kInk = 0x0000FFFF;  // yellow on a black band: readable over any picture
constexpr uint32_t kBand = kBlack;

// Splits a message into lines no wider than `width`; a single overlong word keeps its line.
std::vector<std::string> Wrap(const std::string& text, int width, TextRenderer& r) {
  std::vector<std::string> lines;
  std::string line, word;
  auto flushWord = [&] {
    if (word.empty()) return;
    const std::string joined = line.empty() ? word : line + " " + word;
    if (line.empty() || r.TextWidth(joined, kFontPt, false) <= width) {
      line = joined;
    } else {
      lines.push_back(line);
      line = word;
    }
    word.clear();
  };
  // Going byte by byte cannot split a UTF-8 character, since a space or newline byte never occurs
  // inside one. Repeated blanks and empty lines vanish.
  for (char c : text) {
    if (c == ' ' || c == '\n') {
      flushWord();
      if (c == '\n' && !line.empty()) {
        lines.push_back(line);
        line.clear();
      }
    } else {
      word.push_back(c);
    }
  }
  flushWord();
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

void ScreenNotice::Post(const std::string& utf8) {
  messages_.push_back({utf8, false, 0});
  while (messages_.size() > kMaxMessages) messages_.pop_front();
}

// An unshown message gives 0, to be drawn at once. One first shown at 1000 gives 1500 at 5500, and
// 0 from 7000 on.
int64_t ScreenNotice::RepaintInMs(uint64_t nowMs) const {
  int64_t soonest = -1;
  for (const Message& m : messages_) {
    if (!m.shown) return 0;
    const uint64_t end = m.since + kShowMs;
    const int64_t left = end > nowMs ? static_cast<int64_t>(end - nowMs) : 0;
    if (soonest < 0 || left < soonest) soonest = left;
  }
  return soonest;
}

const Surface& ScreenNotice::Over(const Surface& frame, uint64_t nowMs, TextRenderer* text) {
  // Expiry includes the exact end, where RepaintInMs() reaches 0; otherwise that repaint would
  // leave the message up.
  std::erase_if(messages_, [&](const Message& m) { return m.shown && nowMs >= m.since + kShowMs; });
  lines_.clear();
  if (text == nullptr) messages_.clear();  // nothing to draw them with: stderr has them
  if (messages_.empty()) return frame;

  const int width = frame.Width() - 2 * kMargin;
  for (Message& m : messages_) {
    if (!m.shown) {
      m.shown = true;
      m.since = nowMs;
    }
    for (std::string& line : Wrap(m.text, width, *text)) lines_.push_back(std::move(line));
  }
  // The newest lines win when there are too many.
  if (static_cast<int>(lines_.size()) > kMaxLines) {
    lines_.erase(lines_.begin(), lines_.end() - kMaxLines);
  }

  composed_ = frame;
  const int count = static_cast<int>(lines_.size());
  // Two lines on a 480-row frame start the band at 480 - 34 - 12 = 434; a frame too low for the
  // band is covered from row 0.
  const int top = std::max(0, frame.Height() - count * kLineHeight - 2 * kMargin);
  const Pixel16 band = ToRgb565(kBand);
  for (int y = top; y < frame.Height(); ++y) std::fill_n(composed_.Row(y), frame.Width(), band);
  for (int i = 0; i < count; ++i) {
    text->DrawText(composed_, kMargin, top + kMargin + i * kLineHeight,
                   lines_[static_cast<size_t>(i)], kInk, kFontPt, false, -1);
  }
  return composed_;
}

}  // namespace vt
