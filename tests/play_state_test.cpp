// The play state: a copy plays on exactly as the original does, and the comparison and the
// hash see a change of any kind of value, but nothing of the machine side.
#include "state/play_state.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/shell.h"
#include "audio/audio.h"
#include "engine/game_error.h"
#include "support/play_fixture.h"

namespace vt::testing {
namespace {

class PlayStateTest : public PlayTest {
 protected:
  PlayStateTest() {
    other.Random.Seed(999);  // a different run until the copy
    FillSmallGame(other);
    CreateCatalogue(other);
    // Enemies to meet, a brick to burst.
    PutEnemy(0, 90, 420, 1);
    PutEnemy(1, 300, 60, 2);
    Cell(10, 14, Tile::tcBrick);
    RefreshArenaChips(g);
  }

  // The same keys and frame ticks for both games.
  void FramesBoth(int n, std::initializer_list<int> keys) {
    for (int i = 0; i < n; i++) {
      for (Game* game : {&g, &other}) {
        game->Keyboard.Clear();
        for (int k : keys) game->Keyboard.Set(k, true);
        FrameTick(*game, 30u * static_cast<uint64_t>(i));
      }
    }
  }

  RecordingHost otherHost;
  RecordingAudio otherAudio;
  Game other{otherHost, otherAudio};
};

TEST_F(PlayStateTest, ACopyPlaysOnAsTheOriginal) {
  Hold(kLeft);
  Hold(kCtrl);
  Frames(40);
  ASSERT_GT(ActiveBombs() + static_cast<int>(FlameTiles().size()), 0) << "something in play";
  EXPECT_FALSE(SamePlayState(g, other));

  CopyPlayState(g, other);
  EXPECT_TRUE(SamePlayState(g, other));
  EXPECT_EQ(PlayStateHash(g), PlayStateHash(other));
  // The links point into the copy's own store, the pictures into its own lists.
  for (int e = 0; e < kEnemySlots; e++) {
    const Sprite* mine = other.EnemySlot[static_cast<size_t>(e)].Sprite;
    EXPECT_EQ(other.Sprites.IndexOf(mine),
              g.Sprites.IndexOf(g.EnemySlot[static_cast<size_t>(e)].Sprite));
  }
  EXPECT_EQ(other.PlayerSlot[0].Sprite->List, &other.PlayerImageList);
  EXPECT_EQ(other.ArenaSprite->List, &other.WorldList);

  FramesBoth(120, {kUp, kCtrl});
  FramesBoth(60, {kRight});
  EXPECT_TRUE(SamePlayState(g, other));
  EXPECT_EQ(g.BackBuffer.Pixels(), other.BackBuffer.Pixels());
}

TEST_F(PlayStateTest, EveryKindOfValueCounts) {
  const struct {
    const char* what;
    std::function<void(Game&)> change;
  } cases[] = {
      {"a shell value", [](Game& x) { x.LevelNumber++; }},
      {"a scoped code", [](Game& x) { x.GameMode = Mode::gmArcade; }},
      {"a record field", [](Game& x) { x.EnemySlot[50].Health--; }},
      {"a character's text", [](Game& x) { x.PlayerSlot[3].Character.Description[2] += "!"; }},
      {"a tile", [](Game& x) { ArenaCell(x, 20, 15) = Tile{7}; }},
      {"the generator", [](Game& x) { x.Random.Random(2); }},
      {"a story line", [](Game& x) { x.StoryLines.push_back(""); }},
      {"a figure's place", [](Game& x) { x.BombSlot[100].Sprite->X += 0.5; }},
      {"a figure's picture", [](Game& x) { x.PrizeSprite->SetPicture(&x.EnemyList, 0); }},
      {"a chip", [](Game& x) { x.ArenaSprite->SetChip(19, 14, 2); }},
      {"a named sprite", [](Game& x) { x.LogoSprite->Alpha = 3; }},
      {"a button over everything", [](Game& x) { x.OptionButtons[5]->Y += 1; }},
      {"a computer player", [](Game& x) { x.Computers.Computer[2] = kComputerEasy; }},
      {"the battle's setup", [](Game& x) { x.Battle.RoundsToWin = 1; }},
      {"a pick-up", [](Game& x) { x.Battle.PickUps[299] = PickUp::puShield; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CopyPlayState(g, other);
    const uint64_t before = PlayStateHash(other);
    c.change(other);
    EXPECT_FALSE(SamePlayState(g, other));
    EXPECT_NE(PlayStateHash(other), before);
  }
}

TEST_F(PlayStateTest, TheMachineSideIsNotPlayState) {
  CopyPlayState(g, other);
  other.Keyboard.Set(kUp, true);
  other.FramesPerSecond = 33;
  other.Canvas.FontColor = 0x123456;
  other.BackBuffer.Fill(7);
  EXPECT_TRUE(SamePlayState(g, other));
}

// The sound device is the machine's: one that cannot play a piece, or has no sound at all,
// reports it and plays the same game as one that can.
TEST_F(PlayStateTest, AMachineThatCannotPlayAPieceHashesTheSame) {
  g.MusicFile = "MIDI\\1.mid";
  CopyPlayState(g, other);
  otherAudio.unplayable.insert(other.MusicFile);
  otherAudio.lateFailures.push_back("MIDI\\2.mid");
  OpenMusic(g);
  OpenMusic(other);
  FramesBoth(10, {kUp});
  EXPECT_EQ(otherHost.errors.size(), 2u) << "both pieces reported, once each";
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(PlayStateHash(g), PlayStateHash(other));
}

TEST(PlayStateHashText, SixteenHexDigits) {
  EXPECT_EQ(HashText(0), "0000000000000000");
  EXPECT_EQ(HashText(0x0123456789ABCDEFull), "0123456789abcdef");
}

TEST_F(PlayStateTest, CatalogueOfAnotherSizeIsRefused) {
  RecordingHost h;
  RecordingAudio a;
  Game bare{h, a};
  EXPECT_THROW(CopyPlayState(g, bare), GameError);
  EXPECT_EQ(bare.LevelNumber, 0) << "nothing copied";
}

}  // namespace
}  // namespace vt::testing

namespace vt::testing {
namespace {

// A network game starts every machine from the host's state, sent as bytes.
TEST_F(PlayStateTest, BytesReadBackPlayOnAsTheOriginal) {
  Hold(kLeft);
  Hold(kCtrl);
  Frames(40);
  const std::vector<uint8_t> bytes = PlayStateBytes(g);
  ASSERT_TRUE(ReadPlayStateBytes(bytes, other));
  EXPECT_TRUE(SamePlayState(g, other));
  EXPECT_EQ(other.PlayerSlot[0].Sprite->List, &other.PlayerImageList);
  FramesBoth(90, {kUp, kCtrl});
  EXPECT_TRUE(SamePlayState(g, other));
}

// The parts written only when in use: computer players, the battle, both.
TEST_F(PlayStateTest, BytesCarryComputerPlayersAndTheBattle) {
  struct Case {
    const char* what;
    bool computer, battle;
  };
  for (const Case& c :
       {Case{"computer", true, false}, Case{"battle", false, true}, Case{"both", true, true}}) {
    if (c.computer) g.Computers.Computer[1] = 3;
    if (c.battle) g.Battle.RoundsToWin = 5;
    Frames(3);
    ASSERT_TRUE(ReadPlayStateBytes(PlayStateBytes(g), other)) << c.what;
    EXPECT_TRUE(SamePlayState(g, other)) << c.what;
    EXPECT_EQ(other.Computers.Computer[1], c.computer ? 3 : 0) << c.what;
    EXPECT_EQ(other.Battle.RoundsToWin, g.Battle.RoundsToWin) << c.what;
    g.Computers = ComputerPlayers{};
    g.Battle = BattleState{};
  }
}

TEST_F(PlayStateTest, DamagedBytesChangeNothing) {
  Frames(5);
  const std::vector<uint8_t> good = PlayStateBytes(g);
  const std::vector<uint8_t> before = PlayStateBytes(other);
  std::vector<std::vector<uint8_t>> bad;
  for (size_t cut : {size_t{0}, size_t{1}, good.size() / 2, good.size() - 1})
    bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
  bad.push_back(good);
  bad.back().push_back(0);  // a byte too many
  // The version, then the first section: its tag, its length, the generator's 8 bytes, the
  // player stack's count.
  const struct {
    size_t at;
    std::vector<uint8_t> bytes;
  } overwrites[] = {
      {0, {1}},                                  // another encoding's version
      {1, {'B'}},                                // a section out of its place
      {2, {static_cast<uint8_t>(good[2] ^ 1)}},  // a section's length that is not its values'
      {14, {0xFF, 0xFF, 0xFF, 0xFF}},            // the player stack's count made huge
  };
  for (const auto& o : overwrites) {
    bad.push_back(good);
    std::copy(o.bytes.begin(), o.bytes.end(),
              bad.back().begin() + static_cast<std::ptrdiff_t>(o.at));
  }
  for (const std::vector<uint8_t>& b : bad) {
    EXPECT_FALSE(ReadPlayStateBytes(b, other)) << b.size() << " bytes";
    EXPECT_EQ(PlayStateBytes(other), before);
  }
}

}  // namespace
}  // namespace vt::testing
