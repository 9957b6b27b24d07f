// The state hash: the same play gives the same number; any rule state changes it; pictures,
// menus and texts do not.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "play_fixture.h"
#include "replay/state_hash.h"

namespace vt::testing {
namespace {

// Builds one small fixed position (an enemy, a player, a brick and a held right key) and checks
// which changes to it move the state hash. The setup sits in the constructor, so a second object
// built by hand starts from the same position as the test's own game. The tests compare the hashes
// of such twins, or of one game before and after a change.
class StateHashTest : public PlayTest {
 protected:
  StateHashTest() {
    PutEnemy(0, 60, 60);
    PutPlayer(0, 300, 210);
    Cell(5, 5, tcBrick);
    Hold(kRight);
  }
};

// A second game built the same way, beside the test's own.
struct SameSetup : StateHashTest {
  // The base test class leaves TestBody pure virtual, so an empty one is needed before this type
  // can be created directly. The using lines make the protected members public for the tests.
  void TestBody() override {}
  using StateHashTest::Frames;
  using StateHashTest::g;
};

TEST_F(StateHashTest, EqualPlayHashesEqual) {
  auto owned = std::make_unique<SameSetup>();
  SameSetup& other = *owned;
  EXPECT_EQ(replay::StateHash(g), replay::StateHash(other.g));
  Frames(40);
  other.Frames(40);
  EXPECT_EQ(replay::StateHash(g), replay::StateHash(other.g));
  // One game is now at frame 41 and the other at 40, so a hash that ignored play would fail here.
  other.Frames(1);
  EXPECT_NE(replay::StateHash(g), replay::StateHash(other.g));
}

TEST_F(StateHashTest, EveryRuleFieldCounts) {
  const struct {
    const char* what;
    std::function<void(Game&)> change;
  } kChanges[] = {
      {"screen", [](Game& g) { g.ScreenState = ssLevelResult; }},
      {"mode", [](Game& g) { g.GameMode = gmArcade; }},
      {"level", [](Game& g) { g.LevelNumber++; }},
      {"world", [](Game& g) { g.WorldIndex++; }},
      {"random", [](Game& g) { g.Random.Random(10); }},
      {"key binding", [](Game& g) { g.KeyBindings[7] = 'Q'; }},
      {"arena cell", [](Game& g) { g.ArenaMap[100] = tcWall; }},
      {"score", [](Game& g) { g.PlayerSlot[1].Score += 1; }},
      {"health", [](Game& g) { g.PlayerSlot[0].Health -= 1; }},
      {"player x", [](Game& g) { g.PlayerSlot[0].X += 1; }},
      {"character power", [](Game& g) { g.PlayerSlot[2].Character.Power++; }},
      {"bombs left", [](Game& g) { g.PlayerSlot[3].BombsLeft++; }},
      {"shield", [](Game& g) { g.PlayerSlot[0].ShieldTimer++; }},
      {"enemy y", [](Game& g) { g.EnemySlot[0].Y += 0.5; }},
      {"enemy alive", [](Game& g) { g.EnemySlot[50].Alive = 1; }},
      {"enemy figure", [](Game& g) { g.EnemySlot[3].Sprite->X += 1; }},
      {"bomb fuse", [](Game& g) { g.BombSlot[100].Fuse = 3; }},
      {"bomb place", [](Game& g) { g.BombSlot[0].Sprite->Y -= 30; }},
      {"flame life", [](Game& g) { g.FlameSlot[200].Life = 1; }},
      {"crumble", [](Game& g) { g.CrumbleSlot[7].Remaining = 2; }},
      {"prize", [](Game& g) { g.PrizeKind = pkLottery; }},
      {"prize place", [](Game& g) { g.PrizeSprite->X += 30; }},
      {"gate place", [](Game& g) { g.GateSprite->X += 30; }},
      {"gate picture", [](Game& g) { g.GateSprite->Item = 3; }},
      {"arena top", [](Game& g) { g.ArenaSprite->Y = 40; }},
  };
  const uint64_t before = replay::StateHash(g);
  for (const auto& c : kChanges) {
    // Each change gets its own new game, so no change can hide or cancel another, and g stays as
    // it was when hashed.
    auto fresh = std::make_unique<SameSetup>();
    c.change(fresh->g);
    EXPECT_NE(replay::StateHash(fresh->g), before) << c.what;
  }
}

TEST_F(StateHashTest, PicturesMenusAndInputDoNotCount) {
  // The changes below pile up on one game and are compared once at the end, so a failure does not
  // tell which of them counted.
  const uint64_t before = replay::StateHash(g);
  g.PointerSprite->X = 123;
  g.MenuButtons[2]->Y = 7;
  g.ModeButton->Y = 30;
  g.FrameCounter = 999;
  g.DecorPhase[4] = 3;
  g.HoveredItem = 2;
  g.PlayerSlot[0].Sprite->Alpha = 12;
  g.PlayerSlot[0].Sprite->AnimPos = 4;
  g.Canvas.TextOut(5, 5, "x");
  g.Keyboard.Set(kLeft, true);
  EXPECT_EQ(replay::StateHash(g), before);
}

TEST(StateHashText, SixteenHexDigits) {
  // Zero shows the padding to full width; the next value shows that a leading zero is kept and
  // letters are lower case.
  EXPECT_EQ(replay::HashText(0), "0000000000000000");
  EXPECT_EQ(replay::HashText(0x0123456789ABCDEFull), "0123456789abcdef");
}

}  // namespace
}  // namespace vt::testing
