/*
 * Runs the game's start-up and first activation on prepared data files and checks what they leave
 * behind: sprites, records, random draws, story lines and messages. Tests write, spoil or remove
 * files first and then call StartUp, with Activate after it where needed, because both read the
 * data when they run. The recording host supplies the clock that seeds the random generator and
 * collects the messages. Faults the game can live with land in host.errors and start-up goes on;
 * fatal ones arrive as a GameError and leave that list empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/shell.h"
#include "engine/bmp.h"
#include "engine/files.h"
#include "engine/game_error.h"
#include "engine/rounding.h"
#include "support/recording_host.h"
#include "support/shell_fixtures.h"

namespace shell_test {
namespace {

// The buttons made before every other sprite (so they lie on top): the person / computer
// buttons, the battle's, the options' and the menu's sixth item.
constexpr int kButtonsFirst = kPlayerSlots + kBattleButtons + kOptionButtons + 1;

// host and audio are declared before g because members are built in that order and g is given
// both. The fixed clock makes the seed, and so the random draws, the same on each run.
class StartupTest : public GameFilesTest {
 protected:
  StartupTest() { host.clockMs = 123456; }
  RecordingHost host;
  RecordingAudio audio;
  Game g{host, audio};
};

// Every member and record that names a sprite, with what it names.
std::vector<const Sprite*> NamedSprites(const Game& g) {
  std::vector<const Sprite*> named = {g.PointerSprite, g.TilePreview, g.GateSprite,  g.PrizeSprite,
                                      g.ModeButton,    g.StartButton, g.ArenaSprite, g.LogoSprite};
  for (int i = 1; i <= 5; ++i) named.push_back(g.MenuButtons[static_cast<size_t>(i)]);
  for (const Sprite* s : g.KeyButtons) named.push_back(s);
  for (const Sprite* s : g.FallingDecor) named.push_back(s);
  named.push_back(g.OptionsButton);
  for (const Sprite* s : g.OptionButtons) named.push_back(s);
  for (const Sprite* s : g.BattleButtons) named.push_back(s);
  for (const Sprite* s : g.ComputerButtons) named.push_back(s);
  for (const auto& p : g.PlayerSlot) {
    named.push_back(p.Sprite);
    named.push_back(p.PanelSprite);
  }
  for (const auto& e : g.EnemySlot) named.push_back(e.Sprite);
  for (const auto& b : g.BombSlot) named.push_back(b.Sprite);
  for (const auto& f : g.FlameSlot) named.push_back(f.Sprite);
  for (const auto& c : g.CrumbleSlot) named.push_back(c.Sprite);
  return named;
}

// Three checks together prove a one-to-one match between names and store: no sprite is named
// twice, the counts agree, and each named sprite is found in the store. A new member that names a
// sprite must be added to NamedSprites, or the counts differ.
TEST_F(StartupTest, EverySpriteIsNamedOnceAndShowsAPictureOfItsList) {
  StartUp(g);
  EXPECT_TRUE(host.errors.empty());
  const std::vector<const Sprite*> named = NamedSprites(g);
  const std::set<const Sprite*> distinct(named.begin(), named.end());
  EXPECT_EQ(distinct.size(), named.size()) << "two names for one sprite";
  EXPECT_EQ(static_cast<int>(named.size()), g.Sprites.Count()) << "a sprite nobody can move";
  for (const Sprite* s : named) {
    ASSERT_GE(g.Sprites.IndexOf(s), 0) << "not a sprite of the store";
    ASSERT_NE(s->List, nullptr) << s->Name;
    EXPECT_TRUE(s->List->HasItem(s->Item))
        << s->Name << " shows " << s->List->Name() << " " << s->Item;
  }
}

TEST_F(StartupTest, NothingOfPlayShowsBeforeAGame) {
  StartUp(g);
  std::vector<const Sprite*> play = {g.GateSprite, g.PrizeSprite, g.ArenaSprite, g.ModeButton,
                                     g.StartButton};
  for (const auto& p : g.PlayerSlot) {
    play.push_back(p.Sprite);
    play.push_back(p.PanelSprite);
  }
  for (const auto& e : g.EnemySlot) play.push_back(e.Sprite);
  for (const auto& b : g.BombSlot) play.push_back(b.Sprite);
  for (const auto& f : g.FlameSlot) play.push_back(f.Sprite);
  for (const auto& c : g.CrumbleSlot) play.push_back(c.Sprite);
  // A Y at or past kScreenHeight puts the sprite's top edge below the screen, which hides it; the
  // heroes, for example, wait at 760.
  for (const Sprite* s : play) EXPECT_GE(s->Y, kScreenHeight) << s->Name;
  // Figures are one tile; the decor and the players' figures take their pattern's size.
  for (const auto& e : g.EnemySlot) EXPECT_EQ(e.Sprite->Width, TileSize);
  for (const Sprite* s : g.FallingDecor) {
    EXPECT_EQ(s->Width, s->PatternWidth());
    EXPECT_EQ(s->Height, s->PatternHeight());
  }
  for (const auto& p : g.PlayerSlot) EXPECT_EQ(p.Sprite->Height, p.Sprite->PatternHeight());
}

// The centre of what a sprite draws.
void Centre(const Sprite& s, double& x, double& y) {
  // A background sprite draws a grid of patterns, so its extent is the tile count times the
  // pattern size and not Width: 20 tiles of 30 span 600, putting the centre 300 from X.
  const bool map = s.Kind == SpriteKind::TBackgroundSprite;
  x = s.X + (map ? s.MapWidth * s.PatternWidth() : s.Width) / 2.0;
  y = s.Y + (map ? s.MapHeight * s.PatternHeight() : s.Height) / 2.0;
}

// Each case parks all sprites out of view, puts two of them on the same centre, draws the store
// and looks at the pixel there, so the test sees the real drawing order and not just store
// indices.
TEST_F(StartupTest, EarlierSpritesLieOnTop) {
  StartUp(g);
  const struct {
    const char* what;
    Sprite* upper;
    Sprite* lower;
  } cases[] = {
      {"the pointer over a menu button", g.PointerSprite, g.MenuButtons[1]},
      {"a player over its panel", g.PlayerSlot[0].Sprite, g.PlayerSlot[0].PanelSprite},
      {"a fading piece over a player", g.CrumbleSlot[0].Sprite, g.PlayerSlot[3].Sprite},
      {"a player over an enemy", g.PlayerSlot[1].Sprite, g.EnemySlot[0].Sprite},
      {"an enemy over a flame", g.EnemySlot[50].Sprite, g.FlameSlot[0].Sprite},
      {"a flame over a bomb", g.FlameSlot[200].Sprite, g.BombSlot[0].Sprite},
      {"a bomb over the gate", g.BombSlot[100].Sprite, g.GateSprite},
      {"the prize over the arena", g.PrizeSprite, g.ArenaSprite},
      {"the gate over the arena", g.GateSprite, g.ArenaSprite},
      {"an options button over the falling decor", g.OptionButtons[0], g.FallingDecor[0]},
      {"the menu's sixth item over the logo", g.OptionsButton, g.LogoSprite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < g.Sprites.Count(); ++i) g.Sprites.At(i).Y = 5000;
    c.upper->X = 200;
    c.upper->Y = 200;
    double ux = 0, uy = 0, lx = 0, ly = 0;
    Centre(*c.upper, ux, uy);
    Centre(*c.lower, lx, ly);
    // Shifts by the difference of the centres, since sizes differ: an upper sprite 30 wide has its
    // centre at 215, so a lower one centred at 115 moves right by 100.
    c.lower->X += ux - lx;
    c.lower->Y += uy - ly;
    c.upper->Alpha = 255;
    g.BackBuffer.Fill(0);
    g.Sprites.Draw(g.BackBuffer);
    const Pixel16 upperColour = c.upper->List->Item(c.upper->Item).Picture.Get(0, 0);
    // With equal colours the last check would pass whichever sprite was on top. The corner pixel
    // stands for the whole picture, so corner and centre must have the same colour.
    ASSERT_NE(upperColour, c.lower->List->Item(c.lower->Item).Picture.Get(0, 0));
    EXPECT_EQ(g.BackBuffer.Get(static_cast<int>(ux), static_cast<int>(uy)), upperColour);
  }
}

TEST_F(StartupTest, RecordsAndDrawsFollowTheSeededGenerator) {
  StartUp(g);

  // Replay the draws start-up makes, in its order: four heroes, the gate, then the decor
  // from index 30 down.
  Rng r;
  // With the same seed r gives start-up's numbers only while the calls below keep start-up's
  // order; one draw added or moved shifts the values after it.
  r.Seed(host.clockMs);
  for (int p = 0; p < 4; ++p) {
    SCOPED_TRACE(p);
    const PlayerSlotRecord& slot = g.PlayerSlot[static_cast<size_t>(p)];
    EXPECT_EQ(slot.CharacterIndex, r.Random(6));
    EXPECT_EQ(slot.Character.Name, g.PlayerStack[static_cast<size_t>(slot.CharacterIndex)].Name);
    EXPECT_EQ(slot.Character.Health, 10 + slot.CharacterIndex);
    EXPECT_EQ(slot.BombsLeft, 1);
    // The figure shows the character's picture, at that picture's pattern size, below its panel.
    const Sprite& figure = g.Sprites.At(kButtonsFirst + 53 + 2 * p);
    EXPECT_EQ(slot.Sprite, &figure);
    EXPECT_EQ(slot.PanelSprite, &g.Sprites.At(kButtonsFirst + 54 + 2 * p));
    EXPECT_EQ(figure.Item, slot.CharacterIndex + 1);
    EXPECT_EQ(figure.Width, 21 + slot.CharacterIndex);
    EXPECT_EQ(figure.Height, 25 + slot.CharacterIndex);
    EXPECT_EQ(figure.X, 150 * p + 40);
    EXPECT_EQ(figure.Y, 760);
  }
  EXPECT_EQ(g.GateSprite->List, &g.FinishList);
  EXPECT_EQ(g.GateSprite->Item, r.Random(5));
  for (int i = 30; i >= 0; --i) {
    SCOPED_TRACE(i);
    const Sprite& s = *g.FallingDecor[static_cast<size_t>(i)];
    EXPECT_EQ(s.X, r.Random(640));
    EXPECT_EQ(s.Y, r.Random(480));
    // Kept in a variable because two checks need it and a second call would draw a new number.
    // Phase 4 gives animation position 2; odd phases fall on a half, settled by the engine's own
    // Round.
    const int phase = r.Random(6);
    EXPECT_EQ(g.DecorPhase[static_cast<size_t>(i)], phase);
    EXPECT_EQ(s.AnimPos, Round(phase / 2.0));
  }

  for (const EnemySlotRecord& e : g.EnemySlot) {
    EXPECT_EQ(e.Character.Name, "enemy0");
    EXPECT_EQ(e.Alive, 0);
  }
  EXPECT_EQ(g.PrizePresent, 0);
  EXPECT_EQ(g.ScrollLineY[0], 640);
  EXPECT_EQ(g.ScrollLineY[200], 10640);
  EXPECT_EQ(g.ScreenState, Screen::ssSplash);
  EXPECT_EQ(g.StoryLines, (std::vector<std::string>{"first", "second"}));
  for (const PictureItem& w : g.WorldList.Items()) {
    EXPECT_EQ(w.PatternWidth, 30);
    EXPECT_EQ(w.PatternHeight, 30);
  }
  // Reseeded from the clock at the end: the next draw is the clock's first.
  Rng fresh;
  // Without the reseeding the generator would stand after the 98 draws replayed above: four
  // heroes, one gate and three for each of 31 decor pieces.
  fresh.Seed(host.clockMs);
  EXPECT_EQ(g.Random.State(), fresh.State());
}

TEST_F(StartupTest, MissingFilesAreNamedTogetherAndTheGameGoesOn) {
  std::filesystem::remove("13.bmw");
  std::filesystem::remove("25.bmw");
  std::filesystem::remove("SC1.txt");
  StartUp(g);
  // Missing pictures share one message and the story has its own. The assertion guards the two
  // indexed reads below.
  ASSERT_EQ(host.errors.size(), 2u);
  EXPECT_NE(host.errors[0].find("13.bmw, 25.bmw"), std::string::npos) << host.errors[0];
  EXPECT_NE(host.errors[1].find("SC1.txt"), std::string::npos) << host.errors[1];
  EXPECT_TRUE(g.StoryLines.empty());
  EXPECT_EQ(g.Sprites.Count(), kButtonsFirst + 476);  // start-up was not left half done
  EXPECT_EQ(g.ScreenState, Screen::ssSplash);
}

TEST_F(StartupTest, ALongListOfMissingFilesIsBrokenIntoLines) {
  // A message box does not wrap: thirty names in one line ran off the screen.
  for (int n = 1; n <= 25; n++) std::filesystem::remove(std::to_string(n) + ".bmw");
  StartUp(g);
  ASSERT_EQ(host.errors.size(), 1u);
  const std::string& text = host.errors[0];
  size_t lines = 0;
  // Walks the text line by line; min turns the npos after the last break into the end of the text.
  // "ab\ncd" goes 0, 3, 6 and gives two lines, and a final break would count as an empty last
  // line.
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    EXPECT_LE(end - at, 60u) << text.substr(at, end - at);
    ++lines;
    at = end + 1;
  }
  // The 25 names take 141 characters, 189 with ", " between them, more than three lines of 60 can
  // hold.
  EXPECT_GE(lines, 4u) << text;
  for (int n = 1; n <= 25; n++) {
    EXPECT_NE(text.find(std::to_string(n) + ".bmw"), std::string::npos) << n;
  }
}

TEST_F(StartupTest, KeyBindingsAreReadBeforeTheSpritesExist) {
  // 80 bytes are 20 bindings of four bytes, low byte first, so byte 76 is the low byte of binding
  // 19.
  std::vector<uint8_t> keys(80, 0);
  keys[0] = 38;
  keys[76] = 32;
  WriteBytes("keys.dat", keys);
  StartUp(g);
  EXPECT_EQ(g.KeyBindings[0], 38);
  EXPECT_EQ(g.KeyBindings[19], 32);
}

struct FatalCase {
  const char* what;
  void (*spoil)();
  const char* named;  // the file the message must name
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FatalCase& c, std::ostream* os) {
  *os << c.what;
}

class StartupFatalTest : public StartupTest, public ::testing::WithParamInterface<FatalCase> {};

// FAIL records the failure and returns when nothing is thrown. An exception of another type is not
// caught here and fails the test through the framework.
TEST_P(StartupFatalTest, StopsWithAClearMessage) {
  GetParam().spoil();
  try {
    StartUp(g);
    FAIL() << "start-up went on";
  } catch (const GameError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().named), std::string::npos) << e.what();
  }
  // The stopping message is the only one: a missing file is not named twice.
  EXPECT_EQ(host.errors, std::vector<std::string>{});
}

// Each case damages the fixture's files in one way. The record-count cases also pin the Russian
// plural after the number: 5 записей, 4 записи, 1 запись.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFatalTest,
    ::testing::Values(
        FatalCase{"no image list", [] { std::filesystem::remove("finish.dxg"); }, "finish.dxg"},
        FatalCase{"garbage image list", [] { WriteText("imagelist.dxg", "not a list"); },
                  "imagelist.dxg"},
        FatalCase{"no players.dat", [] { std::filesystem::remove("players.dat"); }, "players.dat"},
        FatalCase{"no enemy.dat", [] { std::filesystem::remove("enemy.dat"); }, "enemy.dat"},
        FatalCase{"five heroes", [] { WriteBytes("players.dat", CharacterFile(Heroes(5))); },
                  "players.dat содержит 5 записей,"},
        FatalCase{"four heroes", [] { WriteBytes("players.dat", CharacterFile(Heroes(4))); },
                  "players.dat содержит 4 записи,"},
        FatalCase{"one enemy", [] { WriteBytes("enemy.dat", CharacterFile(Enemies(1))); },
                  "enemy.dat содержит 1 запись,"},
        FatalCase{"six enemies", [] { WriteBytes("enemy.dat", CharacterFile(Enemies(6))); },
                  "enemy.dat"},
        FatalCase{"hero picture missing",
                  [] {
                    // A single picture gives the list item 0 only, while the test heroes' pictures
                    // start at item 1.
                    WriteBytes("players.dxg",
                               EncodePictureList({SolidItem(30, 30, ItemColor(1, 0))}));
                  },
                  "players.dxg"},
        // Never drawn at start-up, but the setup screen steps onto it.
        FatalCase{"seventh hero without a picture",
                  [] {
                    std::vector<TPlayerStackItem> heroes = Heroes(7);
                    heroes[6].ImageIndex = 9;
                    WriteBytes("players.dat", CharacterFile(heroes));
                  },
                  "players.dxg"},
        FatalCase{"enemy kind without a picture",
                  [] {
                    std::vector<TPlayerStackItem> enemies = Enemies(7);
                    // Enemy slots start as enemy0, so kind 3 is refused although no slot shows it
                    // yet.
                    enemies[3].ImageIndex = 2;
                    WriteBytes("enemy.dat", CharacterFile(enemies));
                  },
                  "enemy.dxg"}),
    [](const ::testing::TestParamInfo<FatalCase>& info) {
      std::string n = info.param.what;
      // Test names may hold only letters, digits and underscores: "no players.dat" becomes
      // "no_players_dat".
      for (char& c : n) {
        if (c == ' ' || c == '.') c = '_';
      }
      return n;
    });

// Whether start-up goes on must not depend on which heroes the clock happens to draw.
TEST_F(StartupTest, HeroWithoutAPictureIsRefusedWhateverTheDraw) {
  std::vector<TPlayerStackItem> heroes = Heroes(6);
  heroes[5].ImageIndex = 20;
  WriteBytes("players.dat", CharacterFile(heroes));
  // All four draws miss hero 5 in about 48% of starts, (5/6)^4, so a single clock would prove
  // little. ADD_FAILURE, unlike FAIL, lets the remaining clocks run.
  for (uint64_t clock = 1; clock <= 30; ++clock) {
    RecordingHost seededHost;
    seededHost.clockMs = clock;
    Game fresh{seededHost, audio};
    try {
      StartUp(fresh);
      ADD_FAILURE() << "clock " << clock << ": start-up went on";
    } catch (const GameError& e) {
      EXPECT_NE(std::string(e.what()).find("players.dat"), std::string::npos) << e.what();
    }
  }
}

class ActivateTest : public StartupTest {
 protected:
  static void WriteBitmap(const std::string& name, int w, int h, uint32_t color) {
    std::filesystem::path p(name);
    std::filesystem::create_directories(p.parent_path());
    Surface s(w, h);
    s.Fill(ToRgb565(color));
    ASSERT_TRUE(SaveBitmapFile(name, s));
  }
};

// The file must exist before StartUp, which counts the worlds. Width tells the sheets apart: 150
// is the written picture, 90 the list's own first sheet; the second sheet stays at 60.
TEST_F(ActivateTest, WorldPictureReplacesTheFirstTileSheetOnce) {
  WriteBitmap("Worlds/1.bmp", 150, 30, kWhite);  // the only world: N is always 1
  StartUp(g);
  EXPECT_EQ(g.WorldsCount, 1);
  g.PlayedSinceActivation = 1;
  Activate(g);
  EXPECT_EQ(g.PlayedSinceActivation, 0);
  const PictureItem& sheet = g.WorldList.Item(0);
  EXPECT_EQ(sheet.Picture.Width(), 150);
  EXPECT_EQ(sheet.PatternWidth, 30);
  EXPECT_EQ(sheet.PatternHeight, 30);
  EXPECT_EQ(g.WorldList.Item(1).Picture.Width(), 60);

  // Coming back from another program runs nothing again.
  g.PlayedSinceActivation = 1;
  Activate(g);
  EXPECT_EQ(g.PlayedSinceActivation, 1);
  EXPECT_EQ(audio.opened, std::vector<std::string>{"MIDI\\0.mid"});
}

TEST_F(ActivateTest, WithoutWorldPicturesTheListKeepsItsOwn) {
  StartUp(g);
  EXPECT_EQ(g.WorldsCount, 0);
  Activate(g);
  EXPECT_EQ(g.WorldList.Item(0).Picture.Width(), 90);
  EXPECT_TRUE(host.errors.empty());
}

// The broken file costs one message and the list keeps its own 90-wide sheet, while the logo
// override still lands in image 3, told by its width of 77.
TEST_F(ActivateTest, BrokenWorldPictureIsReportedAndTheOverridesStillApply) {
  WriteText("Worlds/1.bmp", "broken");
  WriteBitmap("Graphics/logotip.bmp", 77, 33, kWhite);
  StartUp(g);
  Activate(g);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("1.bmp"), std::string::npos) << host.errors[0];
  EXPECT_EQ(g.WorldList.Item(0).Picture.Width(), 90);
  EXPECT_EQ(g.ImageList.Item(3).Picture.Width(), 77);
}

// The generated data directory must start the game without a single complaint.
TEST(StartupOnShippedData, StartsCleanAndShowsTheSplash) {
  // The working directory belongs to the whole process, so it is saved here and put back before
  // the checks; the catch lets that happen even when start-up throws.
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(VERTUSHAN_DATA_DIR);
  RecordingHost host;
  RecordingAudio audio;
  Game g(host, audio);
  try {
    StartUp(g);
    Activate(g);
    FrameTick(g, 0);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  std::filesystem::current_path(old);
  EXPECT_EQ(host.errors, std::vector<std::string>{});
  EXPECT_EQ(g.Sprites.Count(), kButtonsFirst + 476);
  EXPECT_FALSE(g.StoryLines.empty());
  EXPECT_EQ(g.ScreenState, Screen::ssSplash);
}

}  // namespace
}  // namespace shell_test
