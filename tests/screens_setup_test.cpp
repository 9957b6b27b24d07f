// Game setup: arriving buttons, inclusive hit boxes, texts, the start button and the clicks.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/rounding.h"
#include "screens/screens.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace vt::testing {
namespace {

namespace fs = std::filesystem;

class SetupTest : public GameTest {
 protected:
  SetupTest() {
    g.ScreenState = Screen::ssSetup;
    Pointer(0, 0);
  }
  // The layout once the buttons have arrived: mode button at (275, 30), panels at Y 100.
  void Arrived() {
    g.ModeButton->Y = 30;
    g.StartButton->Y = 460;
    for (int p = 0; p < kPlayerSlots; p++) {
      PlayerSlotRecord& slot = g.PlayerSlot[static_cast<size_t>(p)];
      slot.PanelSprite->Y = 100;
      slot.Sprite->X = slot.PanelSprite->X + 45;
      slot.Sprite->Y = slot.Present ? 150 : 500;
    }
  }
  PlayerSlotRecord& Slot(int p) { return g.PlayerSlot[static_cast<size_t>(p)]; }
};

TEST_F(SetupTest, ModeButtonArrivesJustBelowThirty) {
  struct Case {
    double from;
    int frames;
  } cases[] = {{650, 85}, {480, 78}};
  for (const Case& c : cases) {
    g.ModeButton->Y = c.from;
    int n = 0;
    while (g.ModeButton->Y > 30 && n < 1000) {
      Run(SetupStep);
      n++;
    }
    EXPECT_EQ(n, c.frames) << "from " << c.from;
    const double rest = g.ModeButton->Y;
    EXPECT_GT(rest, 29);
    Run(SetupStep, 5);
    EXPECT_EQ(g.ModeButton->Y, rest);
    EXPECT_DOUBLE_EQ(g.StartButton->Y, rest + 430);
  }
  EXPECT_NEAR(g.StartButton->Y, 459.5, 0.5);
}

TEST_F(SetupTest, PanelsAndFiguresFollowTheModeButton) {
  Slot(1).Present = 1;
  Run(SetupStep);
  const double mode = g.ModeButton->Y;  // 650 - 640 / 25
  EXPECT_DOUBLE_EQ(mode, 624.4);
  for (int p = 0; p < kPlayerSlots; p++) {
    EXPECT_DOUBLE_EQ(Slot(p).PanelSprite->Y, mode + 70);
    EXPECT_DOUBLE_EQ(Slot(p).Sprite->X, 40 + 150 * p + 45);
    EXPECT_DOUBLE_EQ(Slot(p).Sprite->Y, p == 1 ? mode + 120 : 500);
  }
}

TEST_F(SetupTest, FiguresWalkThroughPatternsFifteenToEighteen) {
  struct Case {
    int before, after;
    double anim;
  } cases[] = {{0, 1, 15}, {4, 5, 15}, {14, 15, 17}, {24, 25, 17}, {29, 30, 18}, {30, 0, 15}};
  for (const Case& c : cases) {
    Slot(2).WalkCounter = c.before;
    Run(SetupStep);
    EXPECT_EQ(Slot(2).WalkCounter, c.after);
    EXPECT_EQ(Slot(2).Sprite->AnimPos, c.anim) << c.before;
  }
}

TEST_F(SetupTest, ButtonsHighlightWithBordersIncluded) {
  struct Case {
    double x, y;
    Sprite* lit;  // null: none
  } cases[] = {
      {40, 100, g.PlayerSlot[0].PanelSprite},
      {140, 120, g.PlayerSlot[0].PanelSprite},
      {39.9, 100, nullptr},
      {140.1, 110, nullptr},
      {590, 120, g.PlayerSlot[3].PanelSprite},
      {275, 30, g.ModeButton},
      {375, 50, g.ModeButton},
      {375.1, 50, nullptr},
      {275, 460, g.StartButton},
      {375, 480, g.StartButton},
  };
  std::vector<Sprite*> buttons = {g.ModeButton, g.StartButton};
  for (const PlayerSlotRecord& slot : g.PlayerSlot) buttons.push_back(slot.PanelSprite);
  for (const Case& c : cases) {
    Arrived();
    Pointer(c.x, c.y);
    Run(SetupStep);
    for (Sprite* b : buttons) {
      EXPECT_EQ(b->Item, b == c.lit ? 4 : 1) << b->Name << " at (" << c.x << ", " << c.y << ")";
    }
  }
}

TEST_F(SetupTest, HoveredFigureShowsItsDescription) {
  // Slot 1's hero picture has 31-pixel patterns: its figure box is 31 x 30 from (235, 150).
  Slot(1).Present = 1;
  struct Case {
    double x, y;
    bool shown;
  } cases[] = {{235, 150, true}, {266, 180, true}, {266.5, 160, false}, {250, 180.5, false}};
  for (const Case& c : cases) {
    Arrived();
    Pointer(c.x, c.y);
    Run(SetupStep);
    const std::string first = U("Описание 1");      // L 10: 320 - 37
    const std::string second = U("вторая строка");  // L 13: 320 - Round(48.1)
    EXPECT_EQ(DrawnAt(first, 283, 200), c.shown) << c.x << ", " << c.y;
    EXPECT_EQ(DrawnAt(second, 272, 220), c.shown) << c.x << ", " << c.y;
  }
}

TEST_F(SetupTest, AbsentFigureCannotBeHovered) {
  Arrived();
  Pointer(85, 150);
  Run(SetupStep);
  EXPECT_TRUE(Drawn(U("Описание 0")).empty());
}

TEST_F(SetupTest, DrawsModeSlotAndNameTexts) {
  Slot(3).Present = 1;
  Arrived();
  Run(SetupStep);
  EXPECT_TRUE(DrawnAt(U("Режим игры:"), 280, 15));
  EXPECT_TRUE(DrawnAt(U("Прохождение игры от начала до конца."), 190, 53));  // 330 - Round(140.4)
  EXPECT_TRUE(DrawnAt(U("Прохождение"), 277, 32));
  EXPECT_TRUE(DrawnAt(U("Отсутствует"), 43, 103));
  EXPECT_TRUE(DrawnAt(U("Отсутствует"), 343, 103));
  EXPECT_TRUE(DrawnAt(U("Игрок 4"), 493, 103));
  // Name "Герой3": Round(490 + 45 + 15 - 6 * 3.7) = Round(527.8).
  EXPECT_TRUE(DrawnAt(U("Герой3"), 528, 180));
  EXPECT_TRUE(Drawn(U("Герой0")).empty());

  struct ModeCase {
    Mode mode;
    const char* name;
    const char* description;
    int x;
  } modes[] = {
      {Mode::gmRandom, "  Случайные", "Бесконечное веселье на бесконечных уровнях!", 330 - 168},
      {Mode::gmArcade, "    Аркадка!", "Невероятно веселый аркадный режим!", 330 - 133},
  };
  for (const ModeCase& m : modes) {
    g.GameMode = m.mode;
    Run(SetupStep);
    EXPECT_TRUE(DrawnAt(U(m.name), 277, 32)) << m.name;
    EXPECT_TRUE(DrawnAt(U(m.description), m.x, 53)) << m.description;
  }
}

TEST_F(SetupTest, StartLabelFlickersBoldAndFontReturnsToWhite) {
  for (int frame = 0; frame < 40; frame++) {
    Arrived();
    Slot(0).Present = frame % 2;
    for (Sprite* d : g.FallingDecor) d->Y = 0;  // no decor wraps, so no other draws
    Rng expected = g.Random;
    Run(SetupStep);
    const int b = expected.Random(100);
    const int gr = expected.Random(100);
    const int r = expected.Random(100);
    // Three draws every frame, whether the label is drawn or not.
    EXPECT_EQ(g.Random.State(), expected.State());
    EXPECT_FALSE(g.Canvas.Bold);
    EXPECT_EQ(g.Canvas.FontColor, 0x00FFFFFFu);
    auto label = Drawn(U("В БОЙ!"));
    if (frame % 2 == 0) {
      EXPECT_TRUE(label.empty());
      continue;
    }
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].X, 300);
    EXPECT_EQ(label[0].Y, 460);
    EXPECT_TRUE(label[0].Bold);
    const double t = g.FrameCounter / 10.0;
    const auto wrap = [](double v) { return static_cast<uint32_t>(static_cast<int64_t>(v) & 255); };
    const uint32_t red = wrap(150 + vt::Round(r * std::sin(t)));
    const uint32_t green = wrap(150 + vt::Round(gr * std::cos(t)));
    const uint32_t blue = wrap(150 + std::nearbyint(b * std::sin(t) / std::cos(t)));
    EXPECT_EQ(label[0].Color, red | green << 8 | blue << 16) << "t " << t;
  }
}

// A campaign always opens on level 1, even after a won one left level 26 behind.
TEST_F(SetupTest, StartButtonBranchesByMode) {
  struct Case {
    Mode mode;
    bool present, held, onButton;
    Screen state;
    int32_t level;
  } cases[] = {
      {Mode::gmCampaign, true, true, true, Screen::ssStory, 1},
      {Mode::gmCampaign, false, true, true, Screen::ssSetup, 7},
      {Mode::gmCampaign, true, false, true, Screen::ssSetup, 7},
      {Mode::gmCampaign, true, true, false, Screen::ssSetup, 7},
      {Mode::gmRandom, true, true, true, Screen::ssPlay, 1},
      {Mode::gmArcade, true, true, true, Screen::ssPlay, 25},
  };
  for (const Case& c : cases) {
    g.ScreenState = Screen::ssSetup;
    g.GameMode = c.mode;
    g.LevelNumber = 7;
    Slot(0).Present = c.present;
    Arrived();
    g.MouseHeld = c.held;
    Pointer(c.onButton ? 375 : 376, 480);
    Run(SetupStep);
    EXPECT_EQ(g.ScreenState, c.state) << "mode " << int(c.mode);
    EXPECT_EQ(g.LevelNumber, c.level) << "mode " << int(c.mode);
  }
}

TEST_F(SetupTest, EscapeReturnsToTheMenu) {
  g.Keyboard.Set(27, true);
  Run(SetupStep);
  EXPECT_EQ(g.ScreenState, Screen::ssMainMenu);
}

TEST_F(SetupTest, ClickOnAPanelTogglesItsSlot) {
  Arrived();
  Pointer(140, 120);  // the corner counts
  SetupClick(g);
  EXPECT_EQ(Slot(0).Present, 1);
  EXPECT_EQ(Slot(1).Present, 0);
  Slot(0).Present = 7;  // any non-zero value counts as present
  SetupClick(g);
  EXPECT_EQ(Slot(0).Present, 0);
  SetupClick(g);
  EXPECT_EQ(Slot(0).Present, 1);
}

TEST_F(SetupTest, ClickOnAFigureStepsThroughTheHeroesAndWraps) {
  Slot(0).Present = 1;
  Slot(0).CharacterIndex = 5;
  Arrived();
  Pointer(100, 160);
  SetupClick(g);
  EXPECT_EQ(Slot(0).CharacterIndex, 6);
  EXPECT_EQ(Slot(0).Character.Health, 106);
  EXPECT_EQ(Slot(0).Sprite->List, &g.PlayerImageList);
  EXPECT_EQ(Slot(0).Sprite->Item, 6);
  // The slot holds its own copy of the record.
  g.PlayerStack[6].Health = 1;
  EXPECT_EQ(Slot(0).Character.Health, 106);
  // Seven records: the next click goes back to the first. The hit box is the new picture's
  // 36-pixel pattern, wider than the 30-pixel sprite box.
  Pointer(85 + 33, 160);
  SetupClick(g);
  EXPECT_EQ(Slot(0).CharacterIndex, 0);
  EXPECT_EQ(Slot(0).Character.Name, U("Герой0"));
  EXPECT_EQ(Slot(0).Sprite->Item, 0);
  EXPECT_EQ(Slot(0).Present, 1);
  EXPECT_EQ(g.GameMode, Mode::gmCampaign);
}

TEST_F(SetupTest, ClickOnTheModeButtonCyclesTheModes) {
  Arrived();
  Pointer(300, 40);
  // The battle comes after the arcade, then the cycle starts again.
  const Mode expected[] = {Mode::gmRandom, Mode::gmArcade, Mode::gmBattle, Mode::gmCampaign,
                           Mode::gmRandom};
  for (Mode mode : expected) {
    SetupClick(g);
    EXPECT_EQ(g.GameMode, mode);
  }
  g.GameMode = static_cast<Mode>(9);
  SetupClick(g);
  EXPECT_EQ(g.GameMode, Mode::gmCampaign);
}

TEST_F(SetupTest, ClickElsewhereChangesNothing) {
  Arrived();
  Pointer(600, 300);
  SetupClick(g);
  for (const PlayerSlotRecord& slot : g.PlayerSlot) EXPECT_EQ(slot.Present, 0);
  EXPECT_EQ(g.GameMode, Mode::gmCampaign);
  EXPECT_EQ(g.ScreenState, Screen::ssSetup);
}

// The battle needs two players: with one the screen says so and the start does nothing.
TEST_F(SetupTest, TheBattleStartsWithTwoPlayersAndSaysSoWithOne) {
  const struct {
    bool second;
    Screen state;
  } cases[] = {{false, Screen::ssSetup}, {true, Screen::ssPlay}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    g.ScreenState = Screen::ssSetup;
    g.GameMode = Mode::gmBattle;
    Slot(0).Present = 1;
    Slot(1).Present = c.second;
    Arrived();
    g.MouseHeld = 1;
    Pointer(375, 480);
    Run(SetupStep);
    EXPECT_EQ(g.ScreenState, c.state);
    EXPECT_EQ(Drawn(U("Для битвы нужны хотя бы двое: включите ещё игрока!")).empty(), c.second);
    EXPECT_EQ(Drawn(U("В БОЙ!")).empty(), !c.second);
    EXPECT_EQ(g.Battle.Round, c.second ? 1 : 0);
  }
}

// The arena (0 generated, 1..25) and the rounds to win (1..9): the left button steps on, the
// others back, and both come round past either end.
TEST_F(SetupTest, TheBattleChoicesStepBothWaysAndComeRound) {
  g.GameMode = Mode::gmBattle;
  Arrived();
  Run(SetupStep);  // the battle row takes its place: Y 295, arena X 195..295, rounds X 345..445
  const struct {
    double x;
    bool left;
    int arena, rounds;
  } clicks[] = {{195, false, 25, 3}, {295, true, 0, 3},  {245, true, 1, 3}, {345, false, 1, 2},
                {400, false, 1, 1},  {400, false, 1, 9}, {445, true, 1, 1}, {320, true, 1, 1}};
  for (const auto& c : clicks) {
    Pointer(c.x, 305);
    g.MouseNotLeft = c.left ? 0 : 1;
    SetupClick(g);
    EXPECT_EQ(g.Battle.Arena, c.arena) << c.x;
    EXPECT_EQ(g.Battle.RoundsToWin, c.rounds) << c.x;
  }
  // Outside the battle the row is not there.
  Pointer(325, 40);
  g.MouseNotLeft = 0;
  SetupClick(g);
  EXPECT_EQ(g.GameMode, Mode::gmCampaign);
  EXPECT_EQ(g.BattleButtons[0]->Y, kParkedY);
}

// The player's own arenas follow the campaign's in the arena choice, by name, shown in small
// and played; a network game offers the campaign's alone, and without own arenas the choice
// comes round after 25 as it always did.
TEST_F(SetupTest, OwnArenasFollowTheCampaignsAndArePlayed) {
  TempDir dir;
  std::vector<uint8_t> mine(336, 0);
  for (size_t i = 0; i < mine.size(); ++i) mine[i] = i % 7 == 0 ? 1 : 0;
  fs::create_directories("Levels");
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::vector<uint8_t>>>{
           {"Levels/1.bmw", std::vector<uint8_t>(336, 2)},
           {"Levels/Zeta.BMW", mine},
           {"Levels/alpha.bmw", std::vector<uint8_t>(336, 0)},
           {"Levels/.hidden.bmw", mine},
           {"Levels/notes.txt", mine}}) {
    ASSERT_TRUE(WriteFileReplacing(name, bytes)) << name;
  }
  g.GameMode = Mode::gmBattle;
  Slot(0).Present = 1;
  Slot(1).Present = 1;
  Arrived();
  Run(SetupStep);
  auto click = [&](bool left) {
    Pointer(245, 305);
    g.MouseNotLeft = left ? 0 : 1;
    SetupClick(g);
    Run(SetupStep);
  };
  click(false);  // back from the generated one: the last own arena
  EXPECT_EQ(g.OwnArenas, (std::vector<std::string>{"alpha", "zeta"}));
  EXPECT_EQ(g.Battle.Arena, 27);
  EXPECT_EQ(Drawn("zeta").size(), 1u);
  EXPECT_EQ(Drawn(U("Своя арена")).size(), 1u);
  EXPECT_EQ(g.BattlePreview[7], Tile{1});
  click(false);
  EXPECT_EQ(Drawn("alpha").size(), 1u);
  click(true);
  click(true);
  EXPECT_EQ(g.Battle.Arena, 0) << "round again past the last own arena";
  click(false);
  g.MouseHeld = 1;  // «В БОЙ!»
  Pointer(375, 480);
  Run(SetupStep);
  ASSERT_EQ(g.Battle.Round, 1);
  for (int c = 0; c < 20; ++c) {
    for (int r = 0; r < 15; ++r) {
      const Tile want = mine[static_cast<size_t>(c * 16 + r)] == 1 ? Tile::tcBrick : Tile::tcEmpty;
      // The battle clears bricks near the corners for its players; elsewhere the arena is his.
      if (c < 3 || c > 16) continue;
      EXPECT_EQ(g.ArenaMap[static_cast<size_t>(c * 16 + r)], want) << c << "," << r;
    }
  }

  g.ScreenState = Screen::ssSetup;
  g.Network.active = true;
  g.Battle.Arena = 25;
  click(true);
  EXPECT_EQ(g.Battle.Arena, 0);
  EXPECT_TRUE(g.OwnArenas.empty());
}

}  // namespace
}  // namespace vt::testing
