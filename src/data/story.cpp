#include "data/story.h"

#include "engine/files.h"

namespace vt {

std::vector<std::string> SplitStoryLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  bool pending = false;  // a line has begun since the last break
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      pending = false;
      // CR LF is one break; a lone CR or a lone LF is one break each.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
      pending = true;
    }
    ++i;
  }
  // The last line counts without a break; a break at the very end adds no empty line.
  if (pending) lines.push_back(line);
  return lines;
}

Outcome<> LoadStory(Game& g, uint8_t n) {
  const std::string name = "SC" + std::to_string(n) + ".txt";
  const Outcome<std::vector<uint8_t>> data = ReadWholeFile(name);
  if (!data) return data.Failure();
  g.StoryLines = SplitStoryLines(std::string(data->begin(), data->end()));
  return {};
}

}  // namespace vt
