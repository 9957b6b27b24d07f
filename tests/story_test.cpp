/*
 * Checks how story text is split into lines and how LoadStory reads a numbered file into
 * g.StoryLines, with the file tests working in a temporary folder.
 */
#include "data/story.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files.h"
#include "support/recording_host.h"
#include "support/shell_fixtures.h"

namespace shell_test {
namespace {

TEST(StoryLines, Splitting) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string text;
    Lines lines;
  };
  // A break ends a line, and CR LF counts as one break, so "\r\n" gives one empty line and "\n\n"
  // two.
  const Case cases[] = {
      {"", {}},
      {"A\r\n\r\nB", {"A", "", "B"}},
      {"A\r\nB\r\n", {"A", "B"}},  // a final break adds no empty line
      {"A\rB\nC", {"A", "B", "C"}},
      {"A\n\rB", {"A", "", "B"}},  // LF then CR are two breaks
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"  spaced  \r\n\tend", {"  spaced  ", "\tend"}},
      {"last\r", {"last"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(SplitStoryLines(c.text), c.lines);
  }
}

class StoryFileTest : public TempDirTest {
 protected:
  RecordingHost host;
  RecordingAudio audio;
  Game g{host, audio};
};

TEST_F(StoryFileTest, LoadsBytesUnchangedAndReplacesTheLines) {
  const std::string cyrillic = "\xC2\xEE\xE9\xED\xE0";  // Windows-1251 bytes, kept as they are
  // Story 2 must be found even under a name in mixed case.
  WriteText("sc2.TXT", cyrillic + "\r\nB");
  g.StoryLines = {"old", "old", "old"};
  ASSERT_TRUE(LoadStory(g, 2));
  EXPECT_EQ(g.StoryLines, (std::vector<std::string>{cyrillic, "B"}));

  // An empty file is a success that leaves no lines, unlike a missing one, which keeps the old
  // lines.
  WriteText("SC1.txt", "");
  ASSERT_TRUE(LoadStory(g, 1));
  EXPECT_TRUE(g.StoryLines.empty());
}

TEST_F(StoryFileTest, MissingFileFailsAndKeepsTheLines) {
  g.StoryLines = {"kept"};
  EXPECT_FALSE(LoadStory(g, 1));
  EXPECT_EQ(g.StoryLines, (std::vector<std::string>{"kept"}));
}

}  // namespace
}  // namespace shell_test
