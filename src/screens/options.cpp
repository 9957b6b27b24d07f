// The options screen: music and effects levels, repeating music, how the game starts, F9.
// One row per option, its name on the left and its value on a button that slides up like the
// key buttons; a left click (a pad's A) raises or switches the value, a right click (a pad's X)
// lowers it. Escape or "Назад" returns to the menu and keeps the settings in their file.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "audio/audio.h"
#include "data/settings.h"
#include "data/translations.h"
#include "engine/cp1251.h"
#include "engine/files.h"
#include "engine/hit_test.h"
#include "engine/key_codes.h"
#include "engine/rounding.h"
#include "engine/text_catalogue.h"
#include "scenery/scenery.h"
#include "screens/screens.h"

namespace vt {
namespace {

enum Row { kMusicVolumeRow, kEffectsVolumeRow, kRepeatsRow, kStartRow, kMusicRow, kComfortsRow };
constexpr int kBackButton = kOptionRows;
constexpr int kRows = kOptionRows + 1;  // the comforts' row has no sprite (drawn by the step)
constexpr int kButtonW = 100, kButtonH = 20;

constexpr int kNameX = 130;
constexpr int kValueX = 330;
constexpr int kBackX = 230;
// Resting rows: the first at 120, one every 40 pixels; "back" under them.
constexpr int RowY(int button) {
  return button == kBackButton ? 120 + 40 * kRows + 20 : 120 + 40 * button;
}

// The comforts' button: a picture drawn a row below the last sprite row, gliding with it.
int ComfortsY(const Game& g) {
  return Round(g.OptionButtons[kMusicRow]->Y) + 40;
}
bool OverComforts(const Game& g) {
  return PointInRect(g.PointerSprite->X, g.PointerSprite->Y, kValueX, ComfortsY(g), kButtonW,
                     kButtonH);
}

// The room server's row: drawn by the step under the comforts, a line of text (an address
// may be longer than a button) that is clicked to type it; Enter or another click ends the
// typing. Only the typing is new here: without it the rows and buttons are where they were.
constexpr int kServerGap = 30, kServerW = 200, kServerH = 16;
int ServerY(const Game& g) {
  return ComfortsY(g) + kServerGap;
}
bool OverServer(const Game& g) {
  return PointInRect(g.PointerSprite->X, g.PointerSprite->Y, kValueX, ServerY(g), kServerW,
                     kServerH);
}

// The character a key types into the server's address, 0 for none: letters (small), digits,
// dots, dashes and a colon.
char ServerChar(int k, const std::string& typed) {
  if (k >= 'A' && k <= 'Z') return static_cast<char>(k - 'A' + 'a');
  if (k >= '0' && k <= '9') return static_cast<char>(k);
  if (k >= vk::Num0 && k <= vk::Num0 + 9) return static_cast<char>('0' + (k - vk::Num0));
  if (k == '.' || k == vk::NumPoint) return '.';
  if (k == vk::NumMinus) return '-';  // the keypad's: the main row's minus has no code
  if (k == ';' && typed.find(':') == std::string::npos) return ':';
  return 0;
}

void TypeServer(Game& g) {
  std::string& typed = g.Settings.Server;
  for (size_t i = 0; i < g.KeysPressed.Count(); ++i) {
    const int k = g.KeysPressed.At(i);
    if (k == vk::Enter) {
      g.Network.serverTyping = false;
      return;
    }
    if (k == vk::Backspace && !typed.empty()) typed.pop_back();
    const char c = ServerChar(k, typed);
    if (c && typed.size() < kServerTextLimit) typed += c;
  }
}

void DrawServer(Game& g) {
  const int y = ServerY(g);
  g.Canvas.AddedTextOut(kNameX, y, TrText("Сервер комнат"));
  // A long name shows its end, where the typing is: the screen ends at its right edge.
  constexpr size_t kShown = 36;
  const std::string& whole = g.Settings.Server;
  const std::string server =
      whole.size() > kShown ? "..." + whole.substr(whole.size() - kShown) : whole;
  const bool typing = g.Network.serverTyping;
  if (typing || OverServer(g)) g.Canvas.FontColor = 0x0000FFFF;  // yellow
  g.Canvas.AddedTextOut(kValueX, y,
                        typing           ? server + "_"
                        : server.empty() ? TrText("не задан")
                                         : server);
  g.Canvas.FontColor = 0x00FFFFFF;
}

// The screen's texts, converted once.
enum TextId {
  kTitle,
  kBack,
  kHint,
  kStartHint,
  kYes,
  kNo,
  kFullScreen,
  kWindow,
  kOn,
  kOff,
  kComfortsOn,
  kComfortsOff,
  kFirstRowName
};
std::string Text(int id) {
  static const std::array<const char*, kFirstRowName + kRows> kTexts = {
      N_("Параметры"), N_("Назад"), N_("Левая кнопка мыши — больше, правая — меньше. Esc — назад."),
      N_("Способ запуска подействует со следующего раза; F11 переключает сразу."), N_("да"),
      N_("нет"), N_("во весь экран"), N_("в окне"), N_("включена"), N_("выключена"), N_("вкл"),
      N_("выкл"),
      // The rows' names, in row order.
      N_("Громкость музыки"), N_("Громкость звуков"), N_("Повторять музыку"), N_("Запуск игры"),
      N_("Музыка (F9)"), N_("Удобства")};
  return TrText(kTexts.at(static_cast<size_t>(id)));
}

// The language: a button drawn by the step on the title's line, right of the title, so the
// rows below keep their places. Its texts are logged as added ones: the screen's own read as
// they always did. Each language is named in its own words.
constexpr int kLanguageGap = 40;  // above the first row, as the title
int LanguageY(const Game& g) {
  return Round(g.OptionButtons[0]->Y) - kLanguageGap;
}
bool OverLanguage(const Game& g) {
  return PointInRect(g.PointerSprite->X, g.PointerSprite->Y, kValueX, LanguageY(g), kButtonW,
                     kButtonH);
}
std::string LanguageValue() {
  return CurrentLanguage() == Language::English ? std::string("English") : TrText("русский");
}

void DrawLanguage(Game& g) {
  const int y = LanguageY(g);
  if (g.DrawPictures && g.ImageList.HasItem(1)) {
    g.ImageList.Draw(g.BackBuffer, kValueX, y, OverLanguage(g) ? 4 : 1, 0);
  }
  const std::string label = TrText("Язык:");
  g.Canvas.AddedTextOut(kValueX - 8 - Round(TextLength(label) * 6.5), y + 2, label);
  const std::string value = LanguageValue();
  g.Canvas.AddedTextOut(kValueX + 50 - Round(TextLength(value) * 3.0), y + 2, value);
}

// Russian and English in turn; the choice is kept in the settings file from now on.
void SwitchLanguage(Game& g) {
  const Language next =
      CurrentLanguage() == Language::English ? Language::Russian : Language::English;
  if (!OpenLanguage(next)) {
    g.host.ReportError(Tr("Английские тексты не найдены (locale/en/LC_MESSAGES/vertushan.mo)."));
    return;
  }
  g.Settings.Language = LanguageCode(next);
  const std::string problem = LoadTranslatedTexts(g);
  if (!problem.empty()) g.host.ReportError(problem);
}

std::string RowValue(const Game& g, int row) {
  const PlayerSettings& s = g.Settings;
  switch (row) {
    case kMusicVolumeRow:
      return std::to_string(s.MusicVolume) + "%";
    case kEffectsVolumeRow:
      return std::to_string(s.EffectsVolume) + "%";
    case kRepeatsRow:
      return Text(s.MusicRepeats ? kYes : kNo);
    case kStartRow:
      return Text(s.FullScreen ? kFullScreen : kWindow);
    case kComfortsRow:
      return Text(s.Comforts ? kComfortsOn : kComfortsOff);
    default:
      return Text(s.MusicOn ? kOn : kOff);
  }
}

bool UnderPointer(const Game& g, const Sprite* b) {
  return PointInRect(g.PointerSprite->X, g.PointerSprite->Y, b->X, b->Y, b->Width, b->Height);
}

// Up from where the menu parked them, slowing down, the last pixels one at a time.
void ButtonsSlideUp(Game& g) {
  for (int i = 0; i < kOptionButtons; i++) {
    Sprite* b = g.OptionButtons[static_cast<size_t>(i)];
    b->X = i == kBackButton ? kBackX : kValueX;
    const int target = RowY(i);
    if (b->Y > target)
      b->Y = std::max<double>(target, b->Y - std::max(1, Round((b->Y - target) / 8)));
  }
}

// A level stops at either end: coming round from 100 % to 0 % muted the sound on a click
// meant to raise it. (A pad's X is the right button, so a pad lowers levels too.)
int Stepped(int volume, int step) {
  return std::clamp(volume + step, 0, 100);
}

void Leave(Game& g) {
  g.ScreenState = Screen::ssMainMenu;
  g.Network.serverTyping = false;
  const Outcome<> saved = SaveSettings(g.Settings);
  // They still hold for this run.
  if (!saved) g.host.ReportError(Tr("Параметры не сохранены. ") + saved.Failure().message);
}

void DrawTexts(Game& g) {
  g.Canvas.Bold = true;
  g.Canvas.TextOut(kNameX, Round(g.OptionButtons[0]->Y) - 40, Text(kTitle));
  g.Canvas.Bold = false;
  for (int row = 0; row < kOptionRows; row++) {
    const Sprite* b = g.OptionButtons[static_cast<size_t>(row)];
    g.Canvas.TextOut(kNameX, Round(b->Y) + 2, Text(kFirstRowName + row));
    const std::string value = RowValue(g, row);
    g.Canvas.TextOut(Round(b->X) + 50 - Round(TextLength(value) * 3.0), Round(b->Y) + 2, value);
  }
  const int y = ComfortsY(g);
  if (g.DrawPictures && g.ImageList.HasItem(1)) {
    g.ImageList.Draw(g.BackBuffer, kValueX, y, OverComforts(g) ? 4 : 1, 0);
  }
  g.Canvas.TextOut(kNameX, y + 2, Text(kFirstRowName + static_cast<int>(kComfortsRow)));
  const std::string value = RowValue(g, kComfortsRow);
  g.Canvas.TextOut(kValueX + 50 - Round(TextLength(value) * 3.0), y + 2, value);
  const Sprite* back = g.OptionButtons[kBackButton];
  const std::string& word = Text(kBack);
  g.Canvas.TextOut(Round(back->X) + 50 - Round(TextLength(word) * 3.0), Round(back->Y) + 2, word);
  g.Canvas.TextOut(kNameX, Round(back->Y) + 50, Text(kHint));
  g.Canvas.TextOut(kNameX, Round(back->Y) + 70, Text(kStartHint));
  DrawLanguage(g);
  DrawServer(g);
}

}  // namespace

void OptionsStep(Game& g) {
  FrameCounterStep(g);
  DecorFall(g);
  DecorAnimateFixed(g);
  MenuButtonsLeave(g);
  LogoLeaves(g);
  ButtonsSlideUp(g);
  g.HoveredItem = 0;
  for (int i = 0; i < kOptionButtons; i++) {
    Sprite* b = g.OptionButtons[static_cast<size_t>(i)];
    const bool over = UnderPointer(g, b);
    if (over) g.HoveredItem = i + 1;
    b->SetPicture(&g.ImageList, over ? 4 : 1);
  }
  if (g.Network.serverTyping) TypeServer(g);
  DrawTexts(g);
  if (g.Keyboard.IsDown(vk::Escape)) Leave(g);
}

void OptionsClick(Game& g) {
  const int up = g.MouseNotLeft ? -1 : 1;  // left raises, any other button lowers
  if (OverComforts(g)) g.Settings.Comforts = !g.Settings.Comforts;
  // A click on the server's row types it; any other click ends the typing.
  g.Network.serverTyping = OverServer(g) && !g.Network.serverTyping;
  if (OverLanguage(g)) SwitchLanguage(g);
  for (int i = 0; i < kOptionButtons; i++) {
    if (!UnderPointer(g, g.OptionButtons[static_cast<size_t>(i)])) continue;
    PlayerSettings& s = g.Settings;
    switch (i) {
      case kMusicVolumeRow:
        s.MusicVolume = Stepped(s.MusicVolume, up * kVolumeStep);
        break;
      case kEffectsVolumeRow:
        s.EffectsVolume = Stepped(s.EffectsVolume, up * kVolumeStep);
        break;
      case kRepeatsRow:
        s.MusicRepeats = !s.MusicRepeats;
        break;
      case kStartRow:
        s.FullScreen = !s.FullScreen;
        break;
      case kMusicRow:
        s.MusicOn = !s.MusicOn;
        break;
      default:
        Leave(g);
        return;
    }
    ApplySoundSettings(g);
  }
}

}  // namespace vt
