#include "editor/editor.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/levels.h"
#include "data/places.h"
#include "engine/cp1251.h"
#include "engine/files.h"
#include "engine/game_error.h"
#include "engine/key_codes.h"
#include "engine/rounding.h"
#include "engine/text_catalogue.h"
#include "scenery/scenery.h"
#include "state/arena_grid.h"

namespace vt {
namespace {

constexpr uint8_t kNoPrompt = 0;
constexpr uint8_t kSavePrompt = 1;
constexpr uint8_t kLoadPrompt = 2;
// Frames «Сохранено» shows after a save.
constexpr int kSavedFrames = 45;

constexpr size_t kNameLimit = 15;
constexpr uint8_t kTypeDelay = 5;
constexpr uint8_t kCommandDelay = 10;

constexpr double kArenaRestY = 20;
constexpr int kFieldWidth = kPlayfieldColumns * TileSize;
constexpr int kFieldHeight = kPlayfieldRows * TileSize;

std::string SaveTitle() {
  const std::string kText = TrText("Сохранить файл:");
  return kText;
}
std::string LoadTitle() {
  const std::string kText = TrText("Загрузить файл:");
  return kText;
}
std::string HelpLine() {
  const std::string kText =
      TrText("Очистить=пробел;Заново=N;Сохранить=S;Загрузить=L;В меню=Escape");
  return kText;
}

void ArenaSlidesIn(Game& g) {
  Sprite& arena = *g.ArenaSprite;
  if (arena.Y > kArenaRestY) arena.Y = arena.Y - Round((arena.Y - kArenaRestY) / 20) - 1;
}

void PlaceMarker(Game& g) {
  const double ax = g.ArenaSprite->X, ay = g.ArenaSprite->Y;
  const double px = g.PointerSprite->X, py = g.PointerSprite->Y;
  Sprite& marker = *g.TilePreview;
  if (ax <= px && px <= ax + kFieldWidth && ay <= py && py <= ay + kFieldHeight) {
    marker.X = TileOf(px - 32) * TileSize + ax;
    marker.Y = TileOf(py - 32) * TileSize + ay;
  } else {
    marker.X = -100;
    marker.Y = -100;
  }
}

// The cell is taken from the marker against the arena's resting place, so while the arena
// still slides in, a held button paints a cell some rows below the one under the pointer.
void Paint(Game& g) {
  const double ax = g.ArenaSprite->X, ay = g.ArenaSprite->Y;
  const double px = g.PointerSprite->X, py = g.PointerSprite->Y;
  if (!(ax <= px && px <= ArenaLeft + kFieldWidth && ay <= py &&
        py <= kArenaRestY + kFieldHeight)) {
    return;
  }
  const int column = TileOf(g.TilePreview->X - ArenaLeft);
  const int row = TileOf(g.TilePreview->Y - kArenaRestY);
  // Column 20 and row 15 fall outside the chip map, which ignores them.
  Sprite& arena = *g.ArenaSprite;
  if (g.MouseHeld && !g.MouseNotLeft) arena.SetChip(column, row, CodeNumber(Tile::tcBrick));
  if (g.MouseHeld && g.MouseNotLeft) arena.SetChip(column, row, CodeNumber(Tile::tcWall));
  if (g.Keyboard.IsDown(vk::Space)) arena.SetChip(column, row, CodeNumber(Tile::tcEmpty));
}

// The character a key types into the name, 0 for none: digits, ';' and lower-case letters.
char NameChar(int k) {
  // No key reports code 58, and ':' has no place in a file name: skip it for good.
  if (k >= '0' && k <= ';' && k != ':') return static_cast<char>(k);
  if (k >= 'A' && k <= 'Z') return static_cast<char>(k + 32);
  return 0;
}

// Keys pressed since the last frame are typed one each, in the order pressed, delay or not:
// polling alone lost the keys that fell in the delay and merged two taps between frames
// (fast typing dropped characters). A key held on types again every few frames, by the poll.
// The poll types every key of a range that is down in the same frame, so a name can pass
// the limit by a few characters when several keys are held at once; the limit is only
// checked before each range.
void TypeName(Game& g) {
  bool pressed = false;
  int backspaces = 0;
  for (size_t i = 0; i < g.KeysPressed.Count(); ++i) {
    const int k = g.KeysPressed.At(i);
    if (k == vk::Backspace) {
      if (!g.EditorFileName.empty()) g.EditorFileName.pop_back();
      ++backspaces;
    } else if (const char c = NameChar(k)) {
      pressed = true;
      if (g.EditorFileName.size() < kNameLimit) g.EditorFileName.push_back(c);
    }
  }
  if (pressed) {
    g.TypingDelay = kTypeDelay;
  } else {
    if (g.TypingDelay == 0 && g.EditorFileName.size() < kNameLimit) {
      for (int k = '0'; k <= ';'; ++k) {
        if (NameChar(k) && g.Keyboard.IsDown(k)) {
          g.EditorFileName.push_back(NameChar(k));
          g.TypingDelay = kTypeDelay;
        }
      }
    }
    if (g.TypingDelay == 0 && g.EditorFileName.size() < kNameLimit) {
      for (int k = 'A'; k <= 'Z'; ++k) {
        if (g.Keyboard.IsDown(k)) {
          g.EditorFileName.push_back(NameChar(k));
          g.TypingDelay = kTypeDelay;
        }
      }
    }
  }
  // Backspace held removes one character a frame; each press counts once.
  if (backspaces == 0 && g.Keyboard.IsDown(vk::Backspace) && !g.EditorFileName.empty())
    g.EditorFileName.pop_back();
}

void OpenPrompt(Game& g, int key, uint8_t prompt) {
  if (g.Keyboard.IsDown(key) && g.TypingDelay == 0 && g.EditorPrompt == kNoPrompt) {
    g.TypingDelay = kCommandDelay;
    g.EditorPrompt = prompt;
    g.EditorFileName.clear();
  }
}

void ClearMap(Game& g) {
  for (int c = 0; c < kArenaColumns; ++c) {
    for (int r = 0; r < kArenaRows; ++r) g.ArenaSprite->SetChip(c, r, CodeNumber(Tile::tcEmpty));
  }
}

// Texts of what saving adds: the question before replacing, and «Сохранено» after a save.
// Drawn as added texts, so the editor's own texts read as they always did.
void DrawSavingTexts(Game& g) {
  const std::string kSaved = TrText("Сохранено");
  const std::string kThere = TrText("Уровень «");
  const std::string kAsk = TrText("» уже есть. Заменить? Enter — да, Backspace — нет");
  if (!g.Saving.askFile.empty()) {
    const std::string ask = kThere + g.EditorFileName + kAsk;
    g.Canvas.AddedTextOut(320 - Round(TextLength(ask) * 3.75), 245, ask);
  }
  if (g.Saving.savedFrames > 0) {
    g.Saving.savedFrames--;
    g.Canvas.AddedTextOut(320 - Round(TextLength(kSaved) * 3.75), 245, kSaved);
  }
}

void DrawTexts(Game& g) {
  DrawSavingTexts(g);
  if (g.EditorPrompt == kSavePrompt) g.Canvas.TextOut(290, 200, SaveTitle());
  if (g.EditorPrompt == kLoadPrompt) g.Canvas.TextOut(290, 200, LoadTitle());
  if (g.EditorPrompt != kNoPrompt) {
    const int len = TextLength(g.EditorFileName);
    g.Canvas.TextOut(320 - Round((len + 4) * 3.75), 220, g.EditorFileName + ".bmw");
  }
  g.Canvas.TextOut(20, Round(g.ArenaSprite->Y + 435), HelpLine());
}

// The end of every editor frame.
void FinishStep(Game& g) {
  // The prompt stays open with its name for the next visit.
  if (g.Keyboard.IsDown(vk::Escape)) g.ScreenState = Screen::ssMainMenu;
  g.TilePreview->Alpha = Round(std::sin(g.FrameCounter / 25.0) * 106) + 150;
  if (g.TypingDelay > 0) g.TypingDelay--;
  DrawTexts(g);
}

}  // namespace

Outcome<std::string> EditorLevelFile(const Game& g) {
  // The keys can type only digits, ';' and letters, but the file name must not rely on that:
  // an empty name would be the hidden "Levels\.bmw", a separator or ".." would leave Levels.
  const std::string& name = g.EditorFileName;
  if (name.empty()) return Fail(Tr("Не введено имя файла уровня."), "no level name typed");
  const bool bad = name.front() == '.' || std::any_of(name.begin(), name.end(), [](char ch) {
                     const auto c = static_cast<unsigned char>(ch);
                     return c < 32 || c == 127 || c == '/' || c == '\\' || c == ':';
                   });
  if (bad) {
    return Fail(Tr("Имя «") + Cp1251ToUtf8(name) +
                    Tr("» не годится: файл уровня должен лежать в папке Levels."),
                "level name " + name + " would leave the Levels folder");
  }
  return LevelFileName(name);
}

namespace {

// The campaign's files stay as shipped: the player's own version of a campaign level goes to
// his folder, and where the game keeps its files beside the shipped ones he has none.
Outcome<> RefuseTheCampaign(const Game& g) {
  if (IsCampaignLevelName(g.EditorFileName) && PlayerFolder().empty()) {
    return Fail(
        Tr("Уровень не сохранён: «") + Cp1251ToUtf8(g.EditorFileName) +
            Tr("» — уровень кампании, его файл не заменяется. Сохраните под другим именем."),
        "campaign level " + g.EditorFileName + " is not written over");
  }
  return {};
}

// The edit map as a 336-byte level file.
std::vector<uint8_t> EditImage(const Game& g) {
  std::vector<uint8_t> image(kArenaBytes);
  for (int c = 0; c < kArenaColumns; ++c) {
    for (int r = 0; r < kArenaRows; ++r) {
      // Cells outside the 20 x 15 chip map read as -1 and are stored as 255.
      image[static_cast<size_t>(c * kArenaRows + r)] =
          static_cast<uint8_t>(g.ArenaSprite->Chip(c, r));
    }
  }
  return image;
}

Outcome<> WriteLevel(Game& g, const std::string& name, const std::vector<uint8_t>& image) {
  // A missing Levels folder is made (by WriteTarget) rather than losing the drawing to a
  // failed save.
  const Outcome<> written = WriteFileReplacing(WriteTarget(name), image);
  if (!written) {
    return Fail(Tr("Уровень не сохранён. ") + written.Failure().message, written.Failure().reason);
  }
  g.Saving.savedFrames = kSavedFrames;
  return {};
}

// The question's answer, read from the keys of this frame: a new press of Enter replaces,
// Backspace (or leaving, or a new prompt) keeps the arena that is there.
void AnswerTheQuestion(Game& g) {
  auto& s = g.Saving;
  if (s.askFile.empty()) return;
  const bool enter = g.Keyboard.IsDown(vk::Enter);
  if (g.Keyboard.IsDown(vk::Backspace) || g.Keyboard.IsDown(vk::Escape) ||
      g.EditorPrompt != kNoPrompt) {
    s.askFile.clear();
  } else if (!enter) {
    s.enterReleased = true;
  } else if (s.enterReleased) {
    const std::string file = s.askFile;
    s.askFile.clear();
    ThrowIfFailed(WriteLevel(g, file, s.image));
  }
}

}  // namespace

bool EditorSaveWouldReplace(const Game& g) {
  const Outcome<std::string> name = EditorLevelFile(g);
  return name && FileExists(ReadSource(*name));
}

Outcome<> EditorSave(Game& g) {
  const Outcome<std::string> name = EditorLevelFile(g);
  if (!name) return name.Failure();
  if (Outcome<> refused = RefuseTheCampaign(g); !refused) return refused;
  const std::vector<uint8_t> image = EditImage(g);
  if (Outcome<> written = WriteLevel(g, *name, image); !written) return written;
  for (int i = 0; i < kArenaBytes; ++i) g.ArenaMap[i] = static_cast<Tile>(image[i]);
  return {};
}

Outcome<> EditorSaveOrAsk(Game& g) {
  const Outcome<std::string> name = EditorLevelFile(g);
  if (!name) return name.Failure();
  if (Outcome<> refused = RefuseTheCampaign(g); !refused) return refused;
  if (!EditorSaveWouldReplace(g)) return EditorSave(g);
  // The game goes on as after a save (the prompt closes, ArenaMap takes the image) whatever
  // the answer: only the file waits for it.
  const std::vector<uint8_t> image = EditImage(g);
  g.Saving.askFile = *name;
  g.Saving.image = image;
  g.Saving.enterReleased = false;
  for (int i = 0; i < kArenaBytes; ++i) g.ArenaMap[i] = static_cast<Tile>(image[i]);
  return {};
}

Outcome<bool> EditorLoad(Game& g) {
  const Outcome<std::string> name = EditorLevelFile(g);
  if (!name) return name.Failure();
  return ReadLevelFile(g, ReadSource(*name));
}

void EditorStep(Game& g) {
  FrameCounterStep(g);
  DecorFall(g);
  DecorAnimateFixed(g);
  MenuButtonsLeave(g);
  LogoLeaves(g);
  DrawMenuTexts(g);
  ArenaSlidesIn(g);
  PlaceMarker(g);
  Paint(g);
  if (g.EditorPrompt != kNoPrompt) TypeName(g);
  OpenPrompt(g, 'S', kSavePrompt);
  OpenPrompt(g, 'L', kLoadPrompt);
  if (g.Keyboard.IsDown(vk::Enter) && g.EditorPrompt == kSavePrompt) {
    // An empty name used to save the hidden "Levels\.bmw": now nothing is written, the player
    // is told why and the prompt closes. A failed save throws here: the prompt stays open
    // with its name for another try.
    if (g.EditorFileName.empty()) {
      g.host.ReportError(Tr("Уровень не сохранён: не введено имя файла."));
    } else {
      ThrowIfFailed(EditorSaveOrAsk(g));
    }
    g.EditorPrompt = kNoPrompt;
  } else {
    AnswerTheQuestion(g);
  }
  if (g.Keyboard.IsDown(vk::Enter) && g.EditorPrompt == kLoadPrompt) {
    // A short file throws here and leaves the prompt open; a missing one just closes it.
    if (g.EditorFileName.empty()) {
      g.host.ReportError(Tr("Уровень не загружен: не введено имя файла."));
    } else {
      ThrowIfFailed(EditorLoad(g));
    }
    g.EditorPrompt = kNoPrompt;
  }
  if (g.Keyboard.IsDown('N') && g.EditorPrompt == kNoPrompt) ClearMap(g);
  FinishStep(g);
}

}  // namespace vt
