// A player whose machine left a network game is listed as gone on every result screen; a
// slot simply absent is not listed at all.
#include <string>

#include "engine/cp1251.h"
#include "screens/screens.h"
#include "support/game_fixture.h"

namespace vt::testing {
namespace {

class DeparturesTest : public GameTest {
 protected:
  DeparturesTest() {
    for (PlayerSlotRecord& slot : g.PlayerSlot) slot.Present = 0;
    g.PlayerSlot[0].Present = 1;
    g.PlayerSlot[0].Health = 40;
    g.PlayerSlot[1].Score = 700;  // slot 2's machine left; slot 3 was never in the game
    g.Network.goneSlots = 0b0010;
    g.Battle.RoundWins = {1, 2, 0, 0};
  }
  // The lines drawn that begin with `name`.
  std::vector<std::string> LinesOf(const std::string& name) const {
    std::vector<std::string> out;
    for (const DrawnText& t : g.Canvas.Log()) {
      const std::string text = Cp1251ToUtf8(t.Text);
      if (text.rfind(name, 0) == 0) out.push_back(text);
    }
    return out;
  }
};

TEST_F(DeparturesTest, ResultScreensListThePlayerWhoLeftAsGone) {
  const struct {
    const char* screen;
    void (*step)(Game&);
    const char* gone;    // the gone player's name on that screen
    const char* absent;  // the absent one's
  } cases[] = {
      {"level result (slots from 0)", LevelResultStep, "Игрок 1 - 700", "Игрок 2"},
      {"round result", RoundResultStep, "Игрок 2 - побед: 2", "Игрок 3"},
      {"match result", MatchResultStep, "Игрок 2 - побед: 2", "Игрок 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    Run(c.step);
    const std::vector<std::string> gone = LinesOf(c.gone);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_NE(gone[0].find("Вышел из игры"), std::string::npos) << gone[0];
    EXPECT_TRUE(LinesOf(c.absent).empty());
  }
  g.Network.goneSlots = 0;
  Run(LevelResultStep);
  EXPECT_TRUE(LinesOf("Игрок 1").empty()) << "a slot absent from the start is not listed";
}

}  // namespace
}  // namespace vt::testing
