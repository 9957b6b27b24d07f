#include "app/game.h"

namespace vt {

Game::Game(Host& h, AudioDevice& a) : host(h), audio(a) {
  ScreenState = ssSplash;
}

}  // namespace vt
