// Level editor: arena slide, marker and painting, typing a name, commands, texts, and the
// level files it saves and loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "data/places.h"
#include "editor/editor.h"
#include "engine/files.h"
#include "engine/game_error.h"
#include "engine/rounding.h"
#include "support/arena_bytes.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace vt::testing {
namespace {

namespace fs = std::filesystem;

// Drives the level editor frame by frame: a test sets keys, pointer and prompt in the game object,
// runs EditorStep, and compares the map, the name, the drawn texts and the files. Two maps matter.
// The sprite's chips are what is painted, 20 by 15, stored row by row; g.ArenaMap is the 336-byte
// image that saving and loading fill, stored column by column with 16 bytes each. EditorPrompt is
// 0 when closed, 1 for saving and 2 for loading, and Enter carries out the open one. The file
// tests use relative paths, so they need a working directory of their own.
constexpr int kBackspace = 8, kEnter = 13, kEscape = 27, kSpace = 32;

class EditorTest : public GameTest {
 protected:
  // Starts with the editor at rest and the pointer where nothing can be painted, so a test sees
  // only the changes it asks for.
  EditorTest() {
    g.ScreenState = Screen::ssEditor;
    g.ArenaSprite->Y = 20;  // arrived
    Pointer(-50, -50);      // off the arena
  }

  // One editor frame with exactly these keys down.
  void Frame(std::initializer_list<int> keys = {}) { Frame(std::vector<int>(keys)); }
  // The keyboard is state, not events: a key held over several frames must be passed in each of
  // them. The log is cleared first, so Drawn sees this frame alone. If EditorStep throws, the last
  // Clear is not reached; the tests that expect an error set the keys themselves.
  void Frame(const std::vector<int>& keys) {
    g.Keyboard.Clear();
    for (int k : keys) g.Keyboard.Set(k, true);
    g.Canvas.ClearLog();
    EditorStep(g);
    g.Keyboard.Clear();
  }

  // A copy, so a map taken before a frame stays as it was. Column c of row r is at r * 20 + c.
  std::vector<int> Chips() const { return g.ArenaSprite->Chips; }

  // Gives values 0 to 2 that change from row to row, so an image saved with columns and rows
  // swapped would not match.
  void PaintPattern() {
    for (int c = 0; c < 20; c++) {
      for (int r = 0; r < 15; r++) g.ArenaSprite->SetChip(c, r, (c * 3 + r) % 3);
    }
  }

  // Sets the prompt directly instead of pressing S or L, and with no delay pending, so a key in
  // the very next frame already counts.
  void OpenPrompt(uint8_t prompt, const std::string& name) {
    g.EditorPrompt = prompt;
    g.EditorFileName = name;
    g.TypingDelay = 0;
  }
};

// A file that cannot be opened gives an empty vector, so comparing the size or content also
// catches a missing file.
std::vector<uint8_t> FileBytes(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)),
                              std::istreambuf_iterator<char>());
}

// Makes the folders on the way and replaces an existing file. The stream is a temporary, so the
// data is written and closed before the function returns.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& data) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

TEST_F(EditorTest, ArenaSlidesUpToTwenty) {
  struct Case {
    double from;
    int frames;
  } cases[] = {{500, 64}, {21, 1}, {20, 0}};
  // One frame from 500 reaches 475 (see Texts), so taking 64 frames for the 480 pixels means the
  // steps shrink on the way. From 21 the arena must land on 20 without passing it.
  for (const Case& c : cases) {
    g.ArenaSprite->Y = c.from;
    EXPECT_EQ(FramesToRest(
                  g, EditorStep, [&] { return g.ArenaSprite->Y; }, 20),
              c.frames)
        << "from " << c.from;
  }
}

TEST_F(EditorTest, MarkerFollowsPointerAndButtonsPaintTheCellUnderIt) {
  struct Case {
    // A cell is 30 pixels wide, and its number is Round((p - 32) / 30) with halves going to the
    // even number. For px 77 that is 45 / 30 = 1.5, so column 2 with the marker at 20 + 2 * 30 =
    // 80; px 47 gives 0.5, so column 0. Near the right and bottom edges this reaches column 20 or
    // row 15, where the marker still shows but there is no cell to paint.
    double px, py;
    double markerX, markerY;
    int column, row;  // painted cell; -1: nothing painted
  } cases[] = {
      {20, 20, 20, 20, 0, 0},          // top-left border
      {47, 47, 20, 20, 0, 0},          // 0.5 rounds to 0
      {77, 80, 80, 80, 2, 2},          // 1.5 rounds to 2
      {604, 464, 590, 440, 19, 14},    // last playfield cell
      {620, 470, 620, 470, -1, -1},    // bottom-right border: column 20, row 15
      {617, 100, 620, 80, -1, -1},     // 19.5 rounds to column 20
      {100, 468, 80, 470, -1, -1},     // row 15
      {100, 467, 80, 440, 2, 14},      // 14.5 rounds to row 14
      {19, 100, -100, -100, -1, -1},   // left of the arena
      {621, 100, -100, -100, -1, -1},  // right of it
      {100, 471, -100, -100, -1, -1},  // below it
  };
  // MouseNotLeft only picks between brick and wall, and Space overrides both with empty.
  struct Button {
    uint8_t notLeft;
    int keys;  // 1: Space down as well
    int paints;
  } buttons[] = {{0, 0, CodeNumber(Tile::tcBrick)},
                 {1, 0, CodeNumber(Tile::tcWall)},
                 {0, 1, CodeNumber(Tile::tcEmpty)},
                 {1, 1, CodeNumber(Tile::tcEmpty)}};
  for (const Case& c : cases) {
    for (const Button& b : buttons) {
      // Not an empty map, on which painting empty with Space would go unseen.
      for (int& chip : g.ArenaSprite->Chips) chip = 7;
      const std::vector<int> before = Chips();
      Pointer(c.px, c.py);
      g.MouseHeld = 1;
      g.MouseNotLeft = b.notLeft;
      if (b.keys) {
        Frame({kSpace});
      } else {
        Frame();
      }
      const std::string at = std::to_string(c.px) + "," + std::to_string(c.py) + " notLeft " +
                             std::to_string(b.notLeft) + " space " + std::to_string(b.keys);
      EXPECT_EQ(g.TilePreview->X, c.markerX) << at;
      EXPECT_EQ(g.TilePreview->Y, c.markerY) << at;
      std::vector<int> want = before;
      // The whole map is compared, so a paint in a wrong cell fails too. Cell (19, 14) is index 14
      // * 20 + 19 = 299, the last one.
      if (c.column >= 0) want[static_cast<size_t>(c.row * 20 + c.column)] = b.paints;
      EXPECT_EQ(Chips(), want) << at;
    }
  }
}

TEST_F(EditorTest, NoButtonNoSpacePaintsNothing) {
  PaintPattern();
  const std::vector<int> before = Chips();
  Pointer(100, 100);
  g.MouseHeld = 0;
  // Left set on purpose: this flag says which button it is, not that one is down, so it must not
  // paint by itself.
  g.MouseNotLeft = 1;
  Frame();
  EXPECT_EQ(Chips(), before);
}

TEST_F(EditorTest, ButtonHeldFromTheMenuPaintsWhileTheArenaArrives) {
  // The cell is named against the arena's resting place, so while it slides in, the rows
  // painted lie below the pointer's; off-grid rows paint nothing.
  g.ArenaSprite->Y = 500;
  Pointer(100, 300);
  g.MouseHeld = 1;
  int paintedFrames = 0;
  for (int f = 0; f < 64; f++) {
    // Taken anew before each frame, so it carries the cells painted in earlier frames.
    std::vector<int> want = Chips();
    Frame();
    const double ay = g.ArenaSprite->Y;
    // The pointer's row is Round(268 / 30) = 9, so this is Round((250 + Y) / 30) with the Y
    // reached in this frame, as the arena moves before it is painted. At Y 170 that is row 14, the
    // first on the grid; at rest, with Y 20, it is row 9.
    const int row = Round((Round((300 - 32) / 30.0) * 30 + ay - 20) / 30);
    if (ay <= 300 && row < 15) {
      want[static_cast<size_t>(row * 20 + 2)] = CodeNumber(Tile::tcBrick);
      paintedFrames++;
    }
    ASSERT_EQ(Chips(), want) << "frame " << f << ", arena at " << ay;
  }
  EXPECT_EQ(g.ArenaSprite->Y, 20);
  EXPECT_EQ(g.ArenaSprite->Chip(2, 9), CodeNumber(Tile::tcBrick));
  // Makes sure the loop above did expect painting and not just an unchanged map.
  EXPECT_GT(paintedFrames, 1);
  EXPECT_EQ(g.ArenaSprite->Chip(2, 14), CodeNumber(Tile::tcBrick));  // painted on the way in
}

struct TypingCase {
  const char* what;
  uint8_t prompt;
  std::string nameBefore;
  // An empty inner vector is a frame with no key down, which lets the typing delay run out.
  std::vector<std::vector<int>> frames;  // keys down in each frame
  std::string nameAfter;
};

TEST_F(EditorTest, TypingAName) {
  const std::vector<int> none;
  // A typed key blocks the next for the rest of five frames: A held for 11 frames is typed in
  // frames 1, 6 and 11, giving "aaa", and S after N and four idle frames is typed in the sixth.
  // Digits are read before letters, and the length is tested before a range, not before each key,
  // so 14 letters and two digits in one frame end at 16.
  const TypingCase cases[] = {
      {"two digits in one frame, lower code first", 1, "", {{'7', '2'}}, "27"},
      {"a digit beats a letter held with it", 1, "", {{'5', 'A'}}, "5"},
      {"semicolon", 2, "", {{59}}, ";"},
      {"letters are typed lower-case", 1, "", {{'Q', 'B'}}, "bq"},
      {"the limit holds at 15", 1, "abcdefghijklmno", {{'A'}, {'1'}}, "abcdefghijklmno"},
      {"the limit is checked once per range",
       1,
       "abcdefghijklmn",
       {{'1', '2', 'A'}},
       "abcdefghijklmn12"},
      {"a held key repeats every 5 frames", 1, "", std::vector<std::vector<int>>(11, {'A'}), "aaa"},
      {"Backspace removes one a frame", 1, "abc", {{kBackspace}, {kBackspace}}, "a"},
      {"Backspace has no delay after a typed key", 1, "ab", {{'C'}, {kBackspace}}, "ab"},
      {"Backspace on an empty name", 1, "", {{kBackspace}}, ""},
      {"N, S and L type while a prompt is open",
       1,
       "",
       {{'N'}, none, none, none, none, {'S'}},
       "ns"},
      {"no prompt, no typing", 0, "keep", {{'1'}, {'A'}, {kBackspace}}, "keep"},
      {"keys outside the ranges type nothing", 1, "x", {{kSpace, 186, 190, 191, 220, 96}}, "x"},
  };
  for (const TypingCase& c : cases) {
    // Also resets the typing delay, which would otherwise carry over from the row before.
    OpenPrompt(c.prompt, c.nameBefore);
    for (const std::vector<int>& keys : c.frames) {
      g.Keyboard.Clear();
      for (int k : keys) g.Keyboard.Set(k, true);
      EditorStep(g);
    }
    g.Keyboard.Clear();
    EXPECT_EQ(g.EditorFileName, c.nameAfter) << c.what;
  }
}

TEST_F(EditorTest, EveryKeyTypesOnlyDigitsSemicolonOrLowerCaseLetters) {
  // The name goes into a file name under Levels: nothing else may ever reach it.
  for (int k = 1; k <= 255; k++) {
    // These two act instead of typing: Enter carries out the prompt and Escape leaves the editor.
    if (k == kEnter || k == kEscape) continue;
    OpenPrompt(1, "");
    Frame({k});
    // A key that types nothing leaves the name empty and passes, so the test limits what may be
    // typed without listing which keys type.
    for (char ch : g.EditorFileName) {
      const bool ok = (ch >= '0' && ch <= '9') || ch == ';' || (ch >= 'a' && ch <= 'z');
      EXPECT_TRUE(ok) << "key " << k << " typed " << int(ch);
    }
  }
}

// Opening the prompt starts a longer delay than typing does, so the S that opened it is not typed
// at once. It stands at 9 after frame 1 and is used up in frame 10; the held key is typed in frame
// 11 and again five frames later, in 16.
TEST_F(EditorTest, HeldSOpensTheSavePromptThenTypesAfterTenFrames) {
  OpenPrompt(0, "old");
  std::vector<std::string> names;
  for (int f = 1; f <= 16; f++) {
    Frame({'S'});
    if (f == 1) {
      EXPECT_EQ(g.EditorPrompt, 1);
      EXPECT_EQ(g.TypingDelay, 9);
    }
    // Index n holds the name after frame n + 1.
    names.push_back(g.EditorFileName);
  }
  EXPECT_EQ(names[0], "");     // frame 1: prompt opened, name cleared
  EXPECT_EQ(names[9], "");     // frame 10
  EXPECT_EQ(names[10], "s");   // frame 11
  EXPECT_EQ(names[14], "s");   // frame 15
  EXPECT_EQ(names[15], "ss");  // frame 16
}

TEST_F(EditorTest, Commands) {
  struct Case {
    const char* what;
    uint8_t prompt;
    uint8_t delay;
    int key;
    uint8_t promptAfter;
    std::string nameAfter;
  } cases[] = {
      {"S opens the save prompt", 0, 0, 'S', 1, ""},
      {"L opens the load prompt", 0, 0, 'L', 2, ""},
      {"S waits for the delay", 0, 1, 'S', 0, "abc"},
      {"L waits for the delay", 0, 3, 'L', 0, "abc"},
      {"L does not switch an open save prompt", 1, 1, 'L', 1, "abc"},
      {"Escape keeps the prompt and its name", 2, 0, kEscape, 2, "abc"},
  };
  for (const Case& c : cases) {
    OpenPrompt(c.prompt, "abc");
    // Must follow OpenPrompt, which sets the delay to 0. In the row with the save prompt open, the
    // delay of 1 also keeps L from being typed into the name.
    g.TypingDelay = c.delay;
    // The Escape row leaves the editor, so the screen is put back for whatever row follows.
    g.ScreenState = Screen::ssEditor;
    Frame({c.key});
    EXPECT_EQ(g.EditorPrompt, c.promptAfter) << c.what;
    EXPECT_EQ(g.EditorFileName, c.nameAfter) << c.what;
    EXPECT_EQ(g.ScreenState, c.key == kEscape ? Screen::ssMainMenu : Screen::ssEditor) << c.what;
  }
}

TEST_F(EditorTest, NClearsTheMapOnlyWithoutAPrompt) {
  // An empty folder to work in, so that a file written by N would show up at the end.
  TempDir dir;
  PaintPattern();
  const std::vector<int> painted = Chips();
  // With a prompt open, N belongs to the name and must leave the map alone.
  OpenPrompt(1, "");
  Frame({'N'});
  EXPECT_EQ(Chips(), painted);
  OpenPrompt(0, "");
  Frame({'N'});
  EXPECT_EQ(Chips(), std::vector<int>(300, CodeNumber(Tile::tcEmpty)));
  EXPECT_TRUE(fs::is_empty(dir.path()));  // nothing written
}

TEST_F(EditorTest, MarkerAlphaPulses) {
  struct Case {
    // The value before the frame. The rows take in the two ends of the pulse, 256 and 44, which
    // lie 106 either side of 150.
    int32_t counterBefore;
    int alpha;
  } cases[] = {{38, 256}, {117, 44}, {10000, 150}, {0, 154}};
  for (const Case& c : cases) {
    g.FrameCounter = c.counterBefore;
    Frame();
    EXPECT_EQ(g.TilePreview->Alpha, c.alpha) << c.counterBefore;
  }
}

TEST_F(EditorTest, Texts) {
  const std::string help = U("Очистить=пробел;Заново=N;Сохранить=S;Загрузить=L;В меню=Escape");
  struct Case {
    uint8_t prompt;
    std::string name;
    double arenaY;
    // The name is centred on 320: it starts 3.75 pixels to the left for each character, ".bmw"
    // included. "ab.bmw" has 6, so 22.5 rounds to 22 and X is 298; 15 letters make 19 characters,
    // 71.25 rounds to 71 and X is 249.
    int nameX;  // -1: no name line
    // The help line moves with the arena, 435 below its Y after the frame: 20 gives 455 and 475
    // gives 910.
    int helpY;
  } cases[] = {
      {0, "abc", 20, -1, 455},
      {1, "", 20, 305, 455},
      {2, "ab", 20, 298, 455},  // 22.5 rounds to 22
      {1, "abc", 20, 294, 455},
      {1, "abcdefghijklmno", 500, 249, 910},  // the arena moved to 475 first
  };
  for (const Case& c : cases) {
    OpenPrompt(c.prompt, c.name);
    g.TypingDelay = 5;  // nothing typed
    g.ArenaSprite->Y = c.arenaY;
    Frame();
    // Counts the drawings, so a title drawn twice, or the other prompt's title, fails as well.
    EXPECT_EQ(Drawn(U("Сохранить файл:")).size(), c.prompt == 1 ? 1u : 0u);
    EXPECT_EQ(Drawn(U("Загрузить файл:")).size(), c.prompt == 2 ? 1u : 0u);
    if (c.prompt == 1) {
      EXPECT_TRUE(DrawnAt(U("Сохранить файл:"), 290, 200));
    }
    if (c.prompt == 2) {
      EXPECT_TRUE(DrawnAt(U("Загрузить файл:"), 290, 200));
    }
    if (c.nameX >= 0) {
      EXPECT_TRUE(DrawnAt(c.name + ".bmw", c.nameX, 220)) << c.name;
    } else {
      EXPECT_TRUE(Drawn(c.name + ".bmw").empty());
    }
    EXPECT_TRUE(DrawnAt(help, 20, c.helpY)) << c.arenaY;
    EXPECT_EQ(Drawn(U("Редактор")).size(), 1u);  // the menu texts leave with the buttons
  }
}

// Saving and loading, each test in its own working directory.
class EditorFileTest : public EditorTest {
 protected:
  void SetUp() override { dir_.emplace(); }
  void TearDown() override { dir_.reset(); }

  // Builds the level file that the present chips should give: 21 columns of 16 bytes, with chip
  // (c, r) at c * 16 + r. Row 15 of each column and the whole of column 20 keep 255. It reads the
  // chips when called, so call it before they change.
  std::vector<uint8_t> ExpectedImage() const {
    std::vector<uint8_t> image(336, 255);
    for (int c = 0; c < 20; c++) {
      for (int r = 0; r < 15; r++) {
        image[static_cast<size_t>(c * 16 + r)] = static_cast<uint8_t>(g.ArenaSprite->Chip(c, r));
      }
    }
    return image;
  }
  // The game's arena map, not the painted chips: a save or load has to bring the two together, and
  // a refused one must leave both alone.
  std::vector<uint8_t> Arena() const { return ArenaBytes(g); }

  std::optional<TempDir> dir_;
};

TEST_F(EditorFileTest, EnterSavesTheEditMapAs336BytesWith255Outside) {
  struct Case {
    const char* what;
    std::string name;
    std::string folder;  // made before saving; empty: none
    std::string file;    // where the level lands
  } cases[] = {
      {"named level", "lvl1", "Levels", "Levels/lvl1.bmw"},
      {"the folder is found ignoring case", "a", "levels", "levels/a.bmw"},
      {"a missing folder is made", "zz", "", "Levels/zz.bmw"},
  };
  for (const Case& c : cases) {
    // Both spellings are removed, or a folder left by the row before would be found and used.
    fs::remove_all("Levels");
    fs::remove_all("levels");
    if (!c.folder.empty()) fs::create_directory(c.folder);
    PaintPattern();
    g.ArenaSprite->SetChip(4, 5, 9);  // a loaded odd value is saved as it is
    OpenPrompt(1, c.name);
    Frame({kEnter});
    EXPECT_EQ(g.EditorPrompt, 0) << c.what;
    const std::vector<uint8_t> bytes = FileBytes(c.file);
    ASSERT_EQ(bytes.size(), 336u) << c.what;
    EXPECT_EQ(bytes, ExpectedImage()) << c.what;
    // Column 4, row 5 is byte 69; the value is not limited to the tiles the buttons paint.
    EXPECT_EQ(bytes[4 * 16 + 5], 9);
    for (int c20 = 320; c20 < 336; c20++) EXPECT_EQ(bytes[static_cast<size_t>(c20)], 255);
    for (int col = 0; col < 21; col++) EXPECT_EQ(bytes[static_cast<size_t>(col * 16 + 15)], 255);
    // A save also puts the image into the game's arena map.
    EXPECT_EQ(Arena(), bytes) << c.what;
    // In the "levels" row no second folder may appear beside it. This needs a file system that
    // tells upper from lower case.
    EXPECT_EQ(fs::exists("Levels"), c.folder != "levels") << c.what;
  }
}

// Enter on an empty name used to save the hidden file "Levels\.bmw" (and load it).
TEST_F(EditorFileTest, EmptyNameWritesAndReadsNothingAndSaysWhy) {
  fs::create_directory("Levels");
  WriteBytes("Levels/.bmw", std::vector<uint8_t>(336, 2));  // left by an older version
  struct Case {
    uint8_t prompt;
    const char* said;
  } cases[] = {{1, "не сохранён"}, {2, "не загружен"}};
  for (const Case& c : cases) {
    // The host collects messages across rows, and the count below is for this row alone.
    host.errors.clear();
    PaintPattern();
    // 9 occurs neither in the hidden file nor in the pattern, so both a load and a save would
    // change the arena visibly.
    g.ArenaMap.fill(Tile{9});
    const std::vector<int> chipsBefore = Chips();
    OpenPrompt(c.prompt, "");
    Frame({kEnter});
    ASSERT_EQ(host.errors.size(), 1u) << c.said;
    EXPECT_NE(host.errors[0].find(c.said), std::string::npos) << host.errors[0];
    EXPECT_NE(host.errors[0].find("имя"), std::string::npos) << host.errors[0];
    EXPECT_EQ(g.EditorPrompt, 0) << "Enter on an empty name closes the prompt";
    EXPECT_EQ(Arena(), std::vector<uint8_t>(336, 9)) << c.said;
    EXPECT_EQ(Chips(), chipsBefore) << c.said;
    EXPECT_EQ(FileBytes("Levels/.bmw"), std::vector<uint8_t>(336, 2)) << c.said;
  }
  // Still only the hidden file: nothing was written under another name.
  EXPECT_EQ(std::distance(fs::directory_iterator("Levels"), fs::directory_iterator()), 1);
}

// The keys cannot type these names, but save and load must not depend on that.
TEST_F(EditorFileTest, NamesThatWouldLeaveTheLevelsFolderAreRefused) {
  fs::create_directories("game/Levels");
  WriteBytes("./out.bmw", std::vector<uint8_t>(336, 1));  // beside the game's folder
  fs::current_path("game");
  // The name with a zero byte is built with its length, because a plain literal would end after
  // the "a". Backslashes are in the list since the game's own paths use them.
  for (const std::string& name :
       std::vector<std::string>{"../out", "..\\out", "a/b", "a\\b", "..", ".hidden", "x:y",
                                std::string("a\0b", 3), "tab\tname"}) {
    SCOPED_TRACE(name);
    g.ArenaMap.fill(Tile{9});
    const std::vector<int> chipsBefore = Chips();
    OpenPrompt(1, name);
    // Called directly, without EditorStep, and the refusal is a false result, not an exception.
    EXPECT_FALSE(EditorSave(g));
    OpenPrompt(2, name);
    EXPECT_FALSE(EditorLoad(g));
    EXPECT_EQ(Arena(), std::vector<uint8_t>(336, 9));
    EXPECT_EQ(Chips(), chipsBefore);
  }
  // Back to the test's own folder, against which the relative paths below are read.
  fs::current_path(dir_->path());
  EXPECT_EQ(FileBytes("out.bmw"), std::vector<uint8_t>(336, 1));
  EXPECT_TRUE(fs::is_empty("game/Levels"));
  // Just out.bmw and game: no name created a file beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

TEST_F(EditorFileTest, SaveReplacesALongerFileWhole) {
  // Longer than a level, so old bytes left after the first 336 would show.
  WriteBytes("Levels/mine.bmw", std::vector<uint8_t>(1000, 1));
  OpenPrompt(1, "mine");
  Frame({kEnter});  // asks first
  // A frame with Enter released: the press that asked does not count as the answer.
  Frame();
  Frame({kEnter});
  EXPECT_EQ(FileBytes("Levels/mine.bmw"), ExpectedImage());
  // The level is the only entry, so saving left no helper file behind.
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator("Levels"), fs::directory_iterator()),
            std::vector<fs::path>{fs::path("Levels/mine.bmw")});
}

// Saving under the name of an arena that is there asks first: the Enter that asked (still
// held) never answers, Backspace keeps the arena that is there, a new Enter replaces;
// «Сохранено» follows. The game's state goes on as after a save whatever the answer.
TEST_F(EditorFileTest, SavingOverAnArenaAsksFirstAndSaysSaved) {
  const std::string ask = U("Уровень «mine» уже есть. Заменить? Enter — да, Backspace — нет");
  const std::vector<uint8_t> there(336, 1);
  // One frame: the keys down, whether the question is drawn in it, and whether the file has been
  // replaced and the notice drawn by then.
  struct Step {
    std::vector<int> keys;
    bool asking, saved;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"a new Enter replaces",
       {{{kEnter}, true, false},  // asked
        {{kEnter}, true, false},  // the same press, still held
        {{}, true, false},
        {{kEnter}, false, true},
        {{}, false, true}}},
      {"Backspace keeps it",
       {{{kEnter}, true, false}, {{kBackspace}, false, false}, {{kEnter}, false, false}}},
      {"a new prompt keeps it",
       {{{kEnter}, true, false}, {{}, true, false}, {{'S'}, false, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("Levels/mine.bmw", there);
    PaintPattern();
    g.ArenaMap.fill(Tile{9});
    OpenPrompt(1, "mine");
    int step = 0;
    for (const Step& s : c.steps) {
      SCOPED_TRACE(step++);
      Frame(s.keys);
      EXPECT_EQ(Drawn(ask).size(), s.asking ? 1u : 0u);
      EXPECT_EQ(FileBytes("Levels/mine.bmw"), s.saved ? ExpectedImage() : there);
      EXPECT_EQ(Drawn(U("Сохранено")).size(), s.saved ? 1u : 0u);
      EXPECT_EQ(Arena(), ExpectedImage()) << "as after a save";
    }
    // Sixty idle frames, long enough for the notice to go away by itself.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(Drawn(U("Сохранено")).empty()) << "shown for a moment only";
    EXPECT_TRUE(Drawn(ask).empty());
    // The row that ends with S leaves a new save prompt open.
    g.EditorPrompt = 0;
  }
  // A new name saves at once, and says so.
  OpenPrompt(1, "other");
  Frame({kEnter});
  EXPECT_EQ(g.EditorPrompt, 0);
  EXPECT_EQ(FileBytes("Levels/other.bmw"), ExpectedImage());
  EXPECT_EQ(Drawn(U("Сохранено")).size(), 1u);
}

// A campaign level's shipped file is never written over: the player's version goes to his
// own folder, and where the game has none for him the save is refused with the reason.
TEST_F(EditorFileTest, TheShippedCampaignIsNeverWrittenOver) {
  const std::vector<uint8_t> shipped(336, 2);
  WriteBytes("Levels/1.bmw", shipped);
  fs::create_directories("home");
  // The order matters: the refused save checks that home/Levels does not exist, and the second
  // pass creates it.
  for (const bool ownFolder : {false, true}) {
    SCOPED_TRACE(ownFolder);
    // Empty in the first pass, so there is no player folder. In the second it lasts until the end
    // of the loop body.
    std::optional<ScopedPlayerFolder> own;
    if (ownFolder) own.emplace((dir_->path() / "home").string());
    PaintPattern();
    OpenPrompt(1, "1");
    if (ownFolder) {
      Frame({kEnter});
      // The question names the level by the game's path, although the file is written to the
      // player's folder.
      EXPECT_EQ(g.Saving.askFile, "Levels\\1.bmw") << "asked first";
      Frame();
      Frame({kEnter});
      EXPECT_EQ(FileBytes("home/Levels/1.bmw"), ExpectedImage());
    } else {
      // Refused at once, with the reason; the name stays for another.
      g.Keyboard.Set(kEnter, true);
      // Caught by hand, not with EXPECT_THROW, because the reason in the message is checked too.
      try {
        EditorStep(g);
        ADD_FAILURE() << "the campaign's file was written";
      } catch (const GameError& e) {
        EXPECT_NE(std::string(e.what()).find("кампании"), std::string::npos) << e.what();
      }
      g.Keyboard.Clear();
      EXPECT_EQ(g.EditorPrompt, 1);
      EXPECT_FALSE(fs::exists("home/Levels"));
    }
    EXPECT_EQ(FileBytes("Levels/1.bmw"), shipped);
  }
}

TEST_F(EditorFileTest, FailedSaveRaisesAndKeepsThePromptNameAndArena) {
  // A plain file with the folder's name, so the folder can be neither used nor made.
  std::ofstream("Levels") << "not a folder";
  PaintPattern();
  g.ArenaMap.fill(Tile{3});
  const std::vector<uint8_t> arenaBefore = Arena();
  OpenPrompt(1, "mine");
  g.Keyboard.Set(kEnter, true);
  EXPECT_THROW(EditorStep(g), GameError);
  EXPECT_EQ(g.EditorPrompt, 1);
  EXPECT_EQ(g.EditorFileName, "mine");
  // The arena map is filled only when the save gets through; after an error it still holds the 3s.
  EXPECT_EQ(Arena(), arenaBefore);
  EXPECT_TRUE(fs::is_regular_file("Levels"));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
  // The next frame runs as usual: the name can still be changed and Escape leaves.
  Frame({'X'});
  EXPECT_EQ(g.EditorFileName, "minex");
  Frame({kEscape});
  EXPECT_EQ(g.ScreenState, Screen::ssMainMenu);
}

TEST_F(EditorFileTest, SaveThenLoadRestoresTheMap) {
  PaintPattern();
  const std::vector<int> painted = Chips();
  OpenPrompt(1, "round");
  Frame({kEnter});
  Frame({'N'});
  EXPECT_EQ(Chips(), std::vector<int>(300, 0));
  // Chips and arena map are both emptied before loading, so the load has to restore each of them.
  g.ArenaMap.fill(Tile{0});
  OpenPrompt(2, "round");
  Frame({kEnter});
  EXPECT_EQ(g.EditorPrompt, 0);
  EXPECT_EQ(Chips(), painted);
  EXPECT_EQ(Arena(), FileBytes("Levels/round.bmw"));
}

TEST_F(EditorFileTest, Load) {
  std::vector<uint8_t> level(400);
  // The values repeat every 5 bytes while a column has 16, so neighbouring columns differ: chip
  // (0, 0) is 0 and chip (1, 0), byte 16, is 1.
  for (size_t i = 0; i < level.size(); i++) level[i] = static_cast<uint8_t>(i % 5);
  struct Case {
    const char* what;
    size_t size;  // 0: no file
    bool raises;
    uint8_t promptAfter;
    bool changes;
  } cases[] = {
      {"exactly 336 bytes", 336, false, 0, true},
      {"longer: the first 336 bytes", 400, false, 0, true},
      {"missing: the prompt just closes", 0, false, 0, false},
      {"short: an error, nothing changes", 335, true, 2, false},
      {"one byte: an error, nothing changes", 1, true, 2, false},
  };
  for (const Case& c : cases) {
    fs::remove_all("Levels");
    fs::create_directory("Levels");
    // Size 0 writes no file at all, so that row tests a missing level and not an empty one.
    if (c.size > 0) {
      WriteBytes("Levels/x.bmw",
                 std::vector<uint8_t>(level.begin(), level.begin() + static_cast<long>(c.size)));
    }
    PaintPattern();
    g.ArenaMap.fill(Tile{9});
    const std::vector<int> chipsBefore = Chips();
    const std::vector<uint8_t> arenaBefore = Arena();
    OpenPrompt(2, "x");
    g.Keyboard.Clear();
    g.Keyboard.Set(kEnter, true);
    if (c.raises) {
      EXPECT_THROW(EditorStep(g), GameError) << c.what;
    } else {
      EXPECT_NO_THROW(EditorStep(g)) << c.what;
    }
    g.Keyboard.Clear();
    // After an error the load prompt stays open for another try, while a missing file closes it
    // without a word.
    EXPECT_EQ(g.EditorPrompt, c.promptAfter) << c.what;
    EXPECT_EQ(g.EditorFileName, "x") << c.what;
    if (c.changes) {
      // The arena takes the 336 bytes as they are, border included; the chips below take only the
      // 20 by 15 inside.
      EXPECT_EQ(Arena(), std::vector<uint8_t>(level.begin(), level.begin() + 336)) << c.what;
      for (int col = 0; col < 20; col++) {
        for (int r = 0; r < 15; r++) {
          EXPECT_EQ(g.ArenaSprite->Chip(col, r), level[static_cast<size_t>(col * 16 + r)]);
        }
      }
    } else {
      EXPECT_EQ(Arena(), arenaBefore) << c.what;
      EXPECT_EQ(Chips(), chipsBefore) << c.what;
    }
  }
}

}  // namespace
}  // namespace vt::testing
