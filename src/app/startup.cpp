// Start-up: the asset check, the data files, and the sprite catalogue every screen works
// with. No sprite is created or freed after StartUp.
#include <exception>
#include <string>
#include <vector>

#include "app/shell.h"
#include "audio/audio.h"
#include "data/assets.h"
#include "data/characters.h"
#include "data/keys.h"
#include "data/story.h"
#include "data/translations.h"
#include "engine/files.h"
#include "engine/game_error.h"
#include "engine/plural.h"
#include "engine/rounding.h"
#include "engine/text_catalogue.h"

namespace vt {

namespace {

// Fewest records the game relies on: heroes are drawn among the first six, enemies among
// the first seven.
constexpr size_t kMinPlayerRecords = 6;
constexpr size_t kMinEnemyRecords = 7;

// What StartUp needs of a list item before it can size a sprite on it.
const PictureItem& RequireItem(const PictureList& list, int item, const char* file) {
  if (!list.HasItem(item)) {
    throw GameError(Tr("Файл ") + std::string(file) + Tr(" не содержит картинки номер ") +
                    std::to_string(item) + Tr(". Игра не может быть запущена."));
  }
  return list.Item(item);
}

// The list's own error names the file; without the list the game cannot run, so the error
// leaves StartUp.
void LoadImageList(PictureList& list, const char* file) {
  ThrowIfFailed(list.LoadFromFile(file));
}

void LoadCharacters(const char* file, TPlayerStack& stack, size_t minRecords) {
  Outcome<TPlayerStack> records = LoadCharacterFile(file);
  if (!records) throw GameError(records.Failure().message + Tr(" Игра не может быть запущена."));
  stack = std::move(*records);
  if (stack.size() < minRecords) {
    // "4 записи", "5 записей": the count takes the noun's Russian form.
    throw GameError(Tr("Файл ") + std::string(file) + Tr(" содержит ") +
                    CountText(static_cast<int64_t>(stack.size()), "запись", "записи", "записей") +
                    Tr(", нужно не меньше ") + std::to_string(minRecords) +
                    Tr(". Игра не может быть запущена."));
  }
}

// Every record's picture, checked once: start-up used to check only the heroes it happened to
// draw, so the same files started on some runs and were refused on others, and the setup
// screen could step onto a hero with no figure.
void RequirePictures(const TPlayerStack& stack, const char* recordFile, const PictureList& list,
                     const char* listFile) {
  for (size_t i = 0; i < stack.size(); ++i) {
    const int item = stack[i].ImageIndex;
    if (list.HasItem(item)) continue;
    throw GameError(Tr("Запись ") + std::to_string(i + 1) + Tr(" файла ") + recordFile +
                    Tr(" ссылается на картинку номер ") + std::to_string(item) +
                    Tr(", а в файле ") + listFile + Tr(" её нет. Игра не может быть запущена."));
  }
}

Sprite& Place(Sprite& s, const PictureList& list, int item, int width, int height, double x,
              double y) {
  s.SetPicture(&list, item);
  s.Width = width;
  s.Height = height;
  s.X = x;
  s.Y = y;
  return s;
}

Sprite& Make(Game& g, SpriteKind kind, const char* name, const PictureList& list, int item,
             int width, int height, double x, double y) {
  return Place(g.Sprites.Create(kind, name), list, item, width, height, x, y);
}

// The files StartUp cannot start without (each has its loader below).
bool NeededToStart(const std::string& name) {
  static const char* const kNeeded[] = {"enemy.dxg",   "imagelist.dxg", "worlds.dxg",
                                        "priziks.dxg", "players.dxg",   "finish.dxg",
                                        "players.dat", "enemy.dat"};
  for (const char* n : kNeeded) {
    if (name == n) return true;
  }
  return false;
}

// "a, b, c", broken into lines of about 60 characters: a message box does not wrap, and a
// list of thirty names ran off the screen in one line.
std::string JoinNames(const std::vector<std::string>& names) {
  constexpr size_t kLineChars = 60;
  std::string out;
  size_t lineStart = 0;
  for (const std::string& n : names) {
    if (!out.empty()) {
      out += ",";
      if (out.size() - lineStart + 1 + n.size() > kLineChars) {
        out += "\n";
        lineStart = out.size();
      } else {
        out += " ";
      }
    }
    out += n;
  }
  return out;
}

}  // namespace

// The catalogue, in creation order: earlier sprites lie on top of later ones.
void CreateSpriteCatalogue(Game& g) {
  const PictureItem& button = RequireItem(g.ImageList, 1, "imagelist.dxg");
  const PictureItem& decor = RequireItem(g.ImageList, 5, "imagelist.dxg");

  // The buttons over everything (state/sprite_catalogue.h), the topmost first. The person /
  // computer buttons are stretched a little wider than a panel, so the longest choice fits;
  // they, the battle's and the options screen's buttons wait parked until their screen.
  for (int p = kPlayerSlots - 1; p >= 0; --p) {
    g.ComputerButtons[static_cast<size_t>(p)] =
        &Make(g, SpriteKind::TImageSpriteEx, "ComputerButtons", g.ImageList, 1,
              kComputerButtonWidth, 20, 0, kParkedY);
  }
  for (int i = kBattleButtons - 1; i >= 0; --i) {
    g.BattleButtons[static_cast<size_t>(i)] =
        &Make(g, SpriteKind::TImageSprite, "BattleButtons", g.ImageList, 1, button.PatternW(),
              button.PatternH(), 0, kParkedY);
  }
  for (int i = kOptionButtons - 1; i >= 0; --i) {
    g.OptionButtons[static_cast<size_t>(i)] =
        &Make(g, SpriteKind::TImageSprite, "OptionButtons", g.ImageList, 1, 100, 20, 0, kParkedY);
  }
  // Where a sixth menu button would be.
  g.OptionsButton = &Make(g, SpriteKind::TImageSprite, "OptionsButton", g.ImageList, 1, 200, 50,
                          -100 - 10 * 6, 50 + 30 * 6);

  g.PointerSprite =
      &Make(g, SpriteKind::TImageSprite, "PointerSprite", g.ImageList, 0, 30, 30, 0, 0);

  g.TilePreview = &Make(g, SpriteKind::TImageSpriteEx, "TilePreview", g.WorldList, 0, TileSize,
                        TileSize, -100, -100);
  g.TilePreview->AnimPos = 1;
  g.TilePreview->Alpha = 128;

  for (CrumbleSlotRecord& c : g.CrumbleSlot) {
    c.Sprite = &Make(g, SpriteKind::TImageSpriteEx, "Sprite", g.PlayerImageList, 0, TileSize,
                     TileSize, 0, kParkedY);
  }

  for (int p = 0; p < kPlayerSlots; ++p) {
    PlayerSlotRecord& slot = g.PlayerSlot[static_cast<size_t>(p)];
    slot.CharacterIndex = g.Random.Random(6);
    slot.Character = g.PlayerStack[static_cast<size_t>(slot.CharacterIndex)];
    slot.BombsLeft = 1;
    const double panelX = 150.0 * p + 40;
    const PictureItem& figure =
        RequireItem(g.PlayerImageList, slot.Character.ImageIndex, "players.dxg");
    slot.Sprite =
        &Make(g, SpriteKind::TImageSpriteEx, "Sprite", g.PlayerImageList, slot.Character.ImageIndex,
              figure.PatternW(), figure.PatternH(), panelX, 760);
    slot.PanelSprite = &Make(g, SpriteKind::TImageSpriteEx, "PanelSprite", g.ImageList, 1,
                             button.PatternW(), button.PatternH(), panelX, 730);
  }

  for (EnemySlotRecord& e : g.EnemySlot) {
    e.Character = g.EnemyStack[0];
    e.Alive = 0;
    e.Sprite = &Make(g, SpriteKind::TImageSpriteEx, "Sprite", g.EnemyList, 0, TileSize, TileSize, 0,
                     kParkedY);
  }

  for (FlameSlotRecord& f : g.FlameSlot) {
    f.Sprite = &Make(g, SpriteKind::TImageSprite, "Sprite", g.ImageList, 8, TileSize, TileSize,
                     ArenaLeft, kParkedY);
  }
  for (BombSlotRecord& b : g.BombSlot) {
    b.Sprite = &Make(g, SpriteKind::TImageSprite, "Sprite", g.ImageList, 7, TileSize, TileSize,
                     ArenaLeft, kParkedY);
  }

  const int gatePicture = g.Random.Random(5);
  g.GateSprite = &Make(g, SpriteKind::TImageSpriteEx, "GateSprite", g.FinishList, gatePicture,
                       TileSize, TileSize, 0, kParkedY);
  g.PrizeSprite = &Make(g, SpriteKind::TImageSpriteEx, "PrizeSprite", g.Priziklist, 0, TileSize,
                        TileSize, 0, kParkedY);
  g.PrizePresent = 0;

  g.ModeButton = &Make(g, SpriteKind::TImageSprite, "ModeButton", g.ImageList, 1, button.PatternW(),
                       button.PatternH(), 275, 650);
  g.StartButton = &Make(g, SpriteKind::TImageSprite, "StartButton", g.ImageList, 1,
                        button.PatternW(), button.PatternH(), 275, 680);

  // Its box is its map of chips; Width and Height stay 0.
  g.ArenaSprite = &Make(g, SpriteKind::TBackgroundSprite, "ArenaSprite", g.WorldList, 0, 0, 0,
                        ArenaLeft, kScreenHeight);
  g.ArenaSprite->SetMapSize(kPlayfieldColumns, kPlayfieldRows);

  for (int i = 1; i <= 5; ++i) {
    g.MenuButtons[static_cast<size_t>(i)] =
        &Make(g, SpriteKind::TImageSprite, "MenuButtons", g.ImageList, 1, 200, 50, -100 - 10 * i,
              50 + 30 * i);
  }

  g.LogoSprite =
      &Make(g, SpriteKind::TImageSprite, "LogoSprite", g.ImageList, 3, 250, 100, 640, 115);

  for (int p = 0; p < kPlayerSlots; ++p) {
    for (int a = 0; a < 5; ++a) {
      const double x = (p % 2 == 0) ? 100 : 400;
      const double y = (p < 2 ? 580 : 780) + 30 * a;
      g.KeyButtons[KeyBindingIndex(p, a)] =
          &Make(g, SpriteKind::TImageSprite, "KeyButtons", g.ImageList, 1, 100, 20, x, y);
    }
  }

  for (int i = kDecorCount - 1; i >= 0; --i) {
    Sprite& s = Make(g, SpriteKind::TImageSprite, "FallingDecor", g.ImageList, 5, decor.PatternW(),
                     decor.PatternH(), 0, 0);
    s.X = g.Random.Random(kScreenWidth);
    s.Y = g.Random.Random(kScreenHeight);
    uint8_t& phase = g.DecorPhase[static_cast<size_t>(i)];
    phase = static_cast<uint8_t>(g.Random.Random(6));
    s.AnimPos = Round(phase / 2.0);
    g.FallingDecor[static_cast<size_t>(i)] = &s;
  }
}

void StartUp(Game& g) {
  Randomize(g);

  // Missing files are named all at once; the game goes on as far as it can, and the loaders
  // below stop it with their own message if it cannot run.
  std::vector<std::string> missing;
  if (!CheckAssets(&missing)) {
    const std::string named = Tr("Не найдены файлы игры:\n") + JoinNames(missing) + ".";
    // Without one of these the loaders below would stop the game and name the same file a
    // second time: one message says it all.
    for (const std::string& name : missing) {
      if (NeededToStart(name)) throw GameError(named + Tr("\nИгра не может быть запущена."));
    }
    g.host.ReportError(named);
  }

  // Without the opening story the campaign shows an empty story screen; start-up must
  // not stop half done for it.
  const Outcome<> story = LoadStory(g, 1);
  if (!story) g.host.ReportError(story.Failure().message);

  LoadImageList(g.EnemyList, "enemy.dxg");
  LoadImageList(g.ImageList, "imagelist.dxg");
  LoadImageList(g.WorldList, "worlds.dxg");
  LoadImageList(g.Priziklist, "priziks.dxg");
  LoadImageList(g.PlayerImageList, "players.dxg");
  LoadImageList(g.FinishList, "finish.dxg");

  LoadCharacters("players.dat", g.PlayerStack, kMinPlayerRecords);
  LoadCharacters("enemy.dat", g.EnemyStack, kMinEnemyRecords);
  RequirePictures(g.PlayerStack, "players.dat", g.PlayerImageList, "players.dxg");
  RequirePictures(g.EnemyStack, "enemy.dat", g.EnemyList, "enemy.dxg");
  // The words of the records and stories in the player's language; without them, Russian.
  const std::string untranslated = LoadTranslatedTexts(g);
  if (!untranslated.empty()) g.host.ReportError(untranslated);

  for (PictureItem& item : g.WorldList.Items()) {
    item.PatternWidth = TileSize;
    item.PatternHeight = TileSize;
  }

  LoadKeyBindings(g);

  CreateSpriteCatalogue(g);

  for (int k = 0; k < kScrollLines; ++k) g.ScrollLineY[static_cast<size_t>(k)] = 640 + 50 * k;

  g.WorldsCount = CountWorldPictures();

  Randomize(g);
  g.ScreenState = Screen::ssSplash;
}

void Activate(Game& g) {
  // Runs once per run: coming back from another program changes nothing.
  if (g.Activated) return;
  g.Activated = true;

  g.PlayedSinceActivation = 0;

  const int n = g.Random.Random(g.WorldsCount) + 1;
  const std::string world = WorldPictureName(n);
  if (FileExists(world)) {
    // A broken world picture is reported and the list's own tiles stay; the rest of the
    // activation still runs.
    const Outcome<> replaced = g.WorldList.ReplacePicture(0, world);
    if (!replaced) g.host.ReportError(replaced.Failure().message);
  }

  ApplyGraphicsOverrides(g);

  LoadSoundsAndStartMusic(g);
}

}  // namespace vt
