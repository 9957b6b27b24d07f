// The network screen and the setup screen's «Сеть» button. The buttons are the image list's
// button pictures drawn by the step, not sprites: no sprite of the store changes, so games
// that never come here hash as before. The screen only asks (Game::Network.request); the
// network itself is run by the program (net/), which answers in Network.status.
#include <string>

#include "engine/color.h"
#include "engine/cp1251.h"
#include "engine/hit_test.h"
#include "engine/key_codes.h"
#include "engine/rounding.h"
#include "engine/text_catalogue.h"
#include "scenery/scenery.h"
#include "screens/screens.h"

namespace vt {
namespace {

constexpr int kButtonW = 100, kButtonH = 20;
constexpr int kSetupButtonX = 500, kSetupButtonY = 460;
constexpr int kHostY = 120, kJoinY = 250, kSeekY = 340, kFoundY = 368, kBackY = 440;
constexpr int kButtonX = 270, kFoundX = 220, kFoundW = 200, kFoundH = 18;
// «Смотреть» left of «Войти в игру»; the room server's buttons in a column on the right.
constexpr int kWatchX = 150, kRoomX = 390;
constexpr size_t kFoundShown = 3;  // a page of the games found
constexpr int kMoreX = 450, kMoreY = kFoundY + 20, kMoreW = 120;
constexpr int kRoomCodeX = 10, kRoomCodeY = 396, kRoomCodeSize = 24;
constexpr size_t kAddressLimit = 21;  // 255.255.255.255:65535
constexpr uint8_t kTypeDelay = 4;

bool PointerIn(const Game& g, int x, int y) {
  return g.PointerSprite &&
         PointInRect(g.PointerSprite->X, g.PointerSprite->Y, x, y, kButtonW, kButtonH);
}

void Button(Game& g, int x, int y, const std::string& label) {
  if (g.DrawPictures && g.ImageList.HasItem(1)) {
    g.ImageList.Draw(g.BackBuffer, x, y, PointerIn(g, x, y) ? 4 : 1, 0);
  }
  g.Canvas.TextOut(x + kButtonW / 2 - Round(TextLength(label) * 3.5), y + 2, label);
}

void Centred(Game& g, int y, const std::string& text) {
  g.Canvas.TextOut(320 - Round(TextLength(text) * 3.7), y, text);
}

// A room's code is letters; an address has none.
bool IsRoomCode(const std::string& typed) {
  for (const char c : typed)
    if (c >= 'A' && c <= 'Z') return true;
  return false;
}

// The character a key types into the address (or a room's code), 0 for none.
char AddressChar(int k, const std::string& address) {
  if (k >= '0' && k <= '9') return static_cast<char>(k);
  if (k >= 'A' && k <= 'Z') return static_cast<char>(k);
  if (k >= vk::Num0 && k <= vk::Num0 + 9) return static_cast<char>('0' + (k - vk::Num0));
  if (k == '.' || k == vk::NumPoint) return '.';
  if (k == ';' && address.find(':') == std::string::npos) return ':';
  return 0;
}

// Digits, dots and one colon, or a room's letters. Every key pressed since the last frame is typed,
// in the order pressed (polling once a frame with a delay lost and merged keys typed quickly); a
// key held on repeats every few frames, as the editor's names do.
void TypeAddress(Game& g) {
  NetworkScreen& n = g.Network;
  bool pressed = false;
  for (size_t i = 0; i < g.KeysPressed.Count(); ++i) {
    const int k = g.KeysPressed.At(i);
    if (k == vk::Backspace) {
      if (!n.address.empty()) n.address.pop_back();
      pressed = true;
    } else if (const char c = AddressChar(k, n.address)) {
      if (n.address.size() < kAddressLimit) n.address += c;
      pressed = true;
    }
  }
  if (pressed) {
    n.typingDelay = kTypeDelay;
    return;
  }
  if (n.typingDelay > 0) {
    --n.typingDelay;
    return;
  }
  char typed = 0;
  for (int k = 1; k < 256; ++k) {
    if (g.Keyboard.IsDown(k) && AddressChar(k, n.address)) typed = AddressChar(k, n.address);
  }
  if (typed && n.address.size() < kAddressLimit) {
    n.address += typed;
    n.typingDelay = kTypeDelay;
  } else if (g.Keyboard.IsDown(vk::Backspace) && !n.address.empty()) {
    n.address.pop_back();
    n.typingDelay = kTypeDelay;
  }
}

// The first game of the page shown; the page turns back to the first when the list shrinks.
size_t PageStart(const NetworkScreen& n) {
  const size_t start = static_cast<size_t>(n.foundPage) * kFoundShown;
  return start < n.found.size() ? start : 0;
}

bool InFoundLine(const Game& g, size_t line) {
  const int y = kFoundY + static_cast<int>(line) * (kFoundH + 2);
  return g.PointerSprite &&
         PointInRect(g.PointerSprite->X, g.PointerSprite->Y, kFoundX, y, kFoundW, kFoundH);
}

bool InMore(const Game& g) {
  return g.PointerSprite &&
         PointInRect(g.PointerSprite->X, g.PointerSprite->Y, kMoreX, kMoreY, kMoreW, kFoundH);
}

// "192.168.1.5, порт 27960": the port a game names is shown, whatever it is.
std::string FoundLine(const std::string& found) {
  const size_t colon = found.rfind(':');
  if (colon == std::string::npos) return found;
  return found.substr(0, colon) + TrText(", порт ") + found.substr(colon + 1);
}

}  // namespace

void NetworkOnSetup(Game& g) {
  if (g.ModeButton && g.ModeButton->Y > 31) return;  // once the setup's buttons are in
  Button(g, kSetupButtonX, kSetupButtonY,
         g.Network.active ? TrText("Сеть: в игре") : TrText("Сеть"));
  if (!g.Network.setupLine.empty()) g.Canvas.TextOut(10, 440, g.Network.setupLine);
  if (!g.Network.roomCode.empty()) {
    // Large, to be read out to friends over the phone.
    g.Canvas.AddedTextOut(kRoomCodeX, kRoomCodeY + 12, TrText("Код комнаты:"));
    g.Canvas.Bold = true;
    g.Canvas.FontSize = kRoomCodeSize;
    g.Canvas.AddedTextOut(kRoomCodeX + 100, kRoomCodeY, g.Network.roomCode);
    g.Canvas.FontSize = 10;
    g.Canvas.Bold = false;
  }
}

bool NetworkSetupClick(Game& g) {
  if (g.ModeButton && g.ModeButton->Y > 31) return false;
  if (!PointerIn(g, kSetupButtonX, kSetupButtonY)) return false;
  g.ScreenState = Screen::ssNetwork;
  return true;
}

void NetworkStep(Game& g) {
  FrameCounterStep(g);
  DecorFall(g);
  // The setup screen's sprites stay where they are; a dark page goes over them.
  if (g.DrawPictures) g.BackBuffer.Fill(0);
  NetworkScreen& n = g.Network;
  TypeAddress(g);
  g.Canvas.Bold = true;
  Centred(g, 60, TrText("Сетевая игра"));
  g.Canvas.Bold = false;
  Button(g, kButtonX, kHostY, TrText("Открыть игру"));
  Centred(g, kHostY + 30, TrText("Другие присоединятся по адресу этой машины."));
  Centred(g, kJoinY - 60, TrText("Или присоединиться к игре на другой машине:"));
  const bool code = IsRoomCode(n.address);
  Centred(g, kJoinY - 35,
          (code ? TrText("код комнаты: ") : TrText("адрес хозяина: ")) + n.address + "_");
  Button(g, kButtonX, kJoinY, TrText("Войти в игру"));
  Button(g, kWatchX, kJoinY, TrText("Смотреть"));
  // A room on a room server: opened here, or joined by the code a friend read out.
  g.Canvas.TextOut(kRoomX + kButtonW / 2 - Round(TextLength(TrText("Комната на сервере")) * 3.5),
                   kHostY - 22, TrText("Комната на сервере"));
  Button(g, kRoomX, kHostY, TrText("Новая комната"));
  Button(g, kRoomX, kJoinY, TrText("Войти по коду"));
  Centred(g, kJoinY + 30,
          code ? TrText("Код комнаты — пять латинских букв; войдите с ним в комнату.")
               : TrText("Адрес набирается цифрами, точками и двоеточием перед портом."));
  if (!n.status.empty()) Centred(g, 305, n.status);
  Button(g, kButtonX, kSeekY, TrText("Найти игры"));
  const size_t start = PageStart(n);
  for (size_t i = 0; start + i < n.found.size() && i < kFoundShown; ++i) {
    const int y = kFoundY + static_cast<int>(i) * (kFoundH + 2);
    if (InFoundLine(g, i)) g.Canvas.FontColor = 0x0000FFFF;  // yellow
    Centred(g, y, FoundLine(n.found[start + i]));
    g.Canvas.FontColor = kWhite;
  }
  if (n.found.size() > kFoundShown) {
    // More than a page: the next page, and which one this is.
    const size_t pages = (n.found.size() + kFoundShown - 1) / kFoundShown;
    if (InMore(g)) g.Canvas.FontColor = 0x0000FFFF;
    g.Canvas.TextOut(kMoreX, kMoreY,
                     TrText("Ещё ") + "(" + std::to_string(start / kFoundShown + 1) + "/" +
                         std::to_string(pages) + ")");
    g.Canvas.FontColor = kWhite;
  }
  Button(g, kButtonX, kBackY, TrText("Назад"));
  if (g.Keyboard.IsDown(vk::Enter) && !n.address.empty())
    n.request = code ? NetworkScreen::Request::JoinRoom : NetworkScreen::Request::Join;
  if (g.Keyboard.IsDown(vk::Escape)) g.ScreenState = Screen::ssSetup;
}

void NetworkClick(Game& g) {
  NetworkScreen& n = g.Network;
  if (PointerIn(g, kButtonX, kHostY)) n.request = NetworkScreen::Request::Host;
  // A room's code typed: «Войти в игру» goes into that room, as «Войти по коду» does.
  if (PointerIn(g, kButtonX, kJoinY) && !n.address.empty())
    n.request =
        IsRoomCode(n.address) ? NetworkScreen::Request::JoinRoom : NetworkScreen::Request::Join;
  if (PointerIn(g, kButtonX, kSeekY)) n.request = NetworkScreen::Request::Seek;
  if (PointerIn(g, kWatchX, kJoinY) && !n.address.empty())
    n.request = NetworkScreen::Request::Watch;
  if (PointerIn(g, kRoomX, kHostY)) n.request = NetworkScreen::Request::OpenRoom;
  if (PointerIn(g, kRoomX, kJoinY) && !n.address.empty())
    n.request = NetworkScreen::Request::JoinRoom;
  const size_t start = PageStart(n);
  for (size_t i = 0; start + i < n.found.size() && i < kFoundShown; ++i) {
    if (InFoundLine(g, i)) {
      n.address = n.found[start + i];
      n.request = NetworkScreen::Request::Join;
    }
  }
  if (n.found.size() > kFoundShown && InMore(g)) {
    const size_t next = start + kFoundShown;
    n.foundPage = next < n.found.size() ? static_cast<uint8_t>(next / kFoundShown) : 0;
  }
  if (PointerIn(g, kButtonX, kBackY)) g.ScreenState = Screen::ssSetup;
}

}  // namespace vt
