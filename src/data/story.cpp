#include "data/story.h"
namespace vt {
std::vector<std::string> SplitStoryLines(const std::string&) { return {}; }  // TODO
void LoadStory(Game&, uint8_t) {}                                             // TODO
}  // namespace vt
