#include "state/game.h"

namespace vt {

Game::Game(Host& h, AudioDevice& a) : host(h), audio(a) {
  ScreenState = ssSplash;
}

void Randomize(Game& g) {
  g.Random.Seed(g.host.ClockMs());
}

}  // namespace vt
