/*
 * Makes, checks and reads room codes, all against the one alphabet in kCodeLetters.
 */
#include "rooms/room_code.h"

#include <cstring>

#include "engine/text_catalogue.h"
#include "rooms/room_wire.h"

namespace vt::rooms {

bool IsCode(const std::string& code) {
  if (code.size() != kCodeLength) return false;
  // strchr also finds the closing zero of the alphabet, so a zero byte is refused first.
  for (char c : code)
    if (c == 0 || !std::strchr(kCodeLetters, c)) return false;
  return true;
}

std::string MakeCode(const RandomBytes& random) {
  // Bytes at or above the last whole multiple of the alphabet are drawn again.
  constexpr int kUsable = 256 - 256 % kCodeLetterCount;
  std::string code;
  while (code.size() < kCodeLength) {
    uint8_t b = 0;
    random(&b, 1);
    // With 23 letters kUsable is 253: 253 to 255 are drawn again, and 252 gives 22, the Z.
    if (b < kUsable) code.push_back(kCodeLetters[b % kCodeLetterCount]);
  }
  return code;
}

Outcome<std::string> CodeFromText(const std::string& text) {
  std::string code;
  for (char c : text) {
    // "kf-rwa" becomes KFRWA.
    if (c == ' ' || c == '-' || c == '\t') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    code.push_back(c);
  }
  if (!IsCode(code))
    return Fail(Tr("Код комнаты — пять латинских букв, например KFRWA."),
                "not a room code: '" + text + "'");
  return code;
}

}  // namespace vt::rooms
