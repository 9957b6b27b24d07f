#include "gen/art_fx.h"

#include "gen/art_parts.h"

namespace gen::art {
Image BombSheet(const std::string&) {
  return Image(240, 30, Hex(0x202020));
}
Image FlameSheet(const std::string&) {
  return Image(240, 30, Hex(0xff8020));
}
}  // namespace gen::art
