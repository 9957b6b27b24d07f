// Why a network game ended is told twice: centred on the network screen's status line and
// from the left on the setup screen's bottom line. Every such message, in each language and
// with the longest address, ends on the 640-pixel picture.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/cp1251.h"
#include "engine/text_catalogue.h"
#include "net/endings.h"

namespace {

namespace fs = std::filesystem;
using vt::net::Ending;
using vt::net::EndReason;
using vt::net::RefuseReason;

// Every ending that tells the player something, at its longest.
std::vector<Ending> EveryToldEnding() {
  std::vector<Ending> all;
  for (int r = static_cast<int>(EndReason::NoAnswer);
       r <= static_cast<int>(EndReason::FrameWithoutInput); ++r) {
    Ending e;
    e.reason = static_cast<EndReason>(r);
    e.frame = 999999;  // some four and a half hours in
    e.machine = 3;
    if (e.reason != EndReason::Refused) {
      all.push_back(e);
      continue;
    }
    for (int why = 1; why <= vt::net::kLastRefuseReason; ++why) {
      e.refused = static_cast<RefuseReason>(why);
      all.push_back(e);
    }
  }
  return all;
}

// The status line centres a text by its count of characters, which sets the longest Russian
// texts a little left of the picture; an English text must fit wherever its Russian does.
class EndingTextsFit : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = vt::CreateTtfTextRenderer();
    ASSERT_NE(renderer, nullptr) << "the game's font files are missing";
    vt::SetCatalogueFolders({(fs::path(VERTUSHAN_DATA_DIR).parent_path() / "locale").string()});
  }
  void TearDown() override { vt::OpenLanguage(vt::Language::Russian); }

  int Width(const std::string& utf8) { return renderer->TextWidth(utf8, 10, false); }
  // Drawn as the network screen centres it: from 320 less 3.7 pixels a character.
  bool FitsCentred(const std::string& utf8) {
    const int x = 320 - static_cast<int>(std::lround(vt::Utf8ToCp1251(utf8).size() * 3.7));
    return x >= 0 && x + Width(utf8) <= 640;
  }

  std::unique_ptr<vt::TextRenderer> renderer;
};

TEST_F(EndingTextsFit, OnTheStatusLineAndTheSetupLine) {
  const std::string where = "255.255.255.255:65535";
  for (const Ending& e : EveryToldEnding()) {
    ASSERT_TRUE(vt::OpenLanguage(vt::Language::Russian));
    const std::string russian = vt::net::EndingMessage(e, where);
    ASSERT_TRUE(vt::OpenLanguage(vt::Language::English)) << "the catalogues are not built";
    const std::string english = vt::net::EndingMessage(e, where);
    ASSERT_FALSE(english.empty()) << vt::net::EndingLogLine(e);
    EXPECT_NE(english, russian) << "untranslated: " << russian;
    if (FitsCentred(russian)) {
      EXPECT_TRUE(FitsCentred(english)) << english << " (status line)";
    }
    for (const std::string& text : {russian, english})
      EXPECT_LE(10 + Width(text), 640) << text << " (setup line)";
  }
}

}  // namespace
