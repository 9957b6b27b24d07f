/*
 * Checks that a Game shows the splash screen before StartUp has run.
 */
#include <gtest/gtest.h>

#include "state/game.h"
#include "support/recording_host.h"

TEST(Smoke, FreshGameStartsOnSplash) {
  vt::RecordingHost host;
  vt::RecordingAudio audio;
  vt::Game g(host, audio);
  EXPECT_EQ(g.ScreenState, vt::Screen::ssSplash);
}
