// A whole campaign level on the shipped data: the gate opens once the enemies are gone and a
// player who walks onto it wins the level; the click then starts level 2.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/shell.h"
#include "arena/map.h"
#include "engine/rounding.h"
#include "flow/lifecycle.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class PlayLevelTest : public ::testing::Test {
 protected:
  PlayLevelTest() {
    fs::copy(VERTUSHAN_DATA_DIR, dir.path(), fs::copy_options::recursive);
    host.clockMs = 777;
    vt::StartUp(g);
    g.ScreenState = vt::Screen::ssSetup;
    g.GameMode = vt::Mode::gmCampaign;
    g.PlayerSlot[0].Present = 1;
    vt::NewGame(g);
  }
  void Frames(int n) {
    for (int i = 0; i < n; i++) {
      g.Keyboard.Clear();
      vt::FrameTick(g, 30u * static_cast<uint64_t>(++clock));
    }
  }

  TempDir dir;
  vt::RecordingHost host;
  vt::RecordingAudio audio;
  vt::Game g{host, audio};
  int clock = 0;
};

TEST_F(PlayLevelTest, GateOpensWhenTheEnemiesAreGoneAndEndsTheLevel) {
  ASSERT_EQ(g.ScreenState, vt::Screen::ssPlay);
  Frames(70);
  EXPECT_LT(g.ArenaTop(), 0);
  EXPECT_GT(g.ArenaTop(), -1);
  const int c = vt::Round((g.GateSprite->X - 20) / 30), r = vt::Round(g.GateSprite->Y / 30);
  ASSERT_EQ(vt::TileAt(g, c, r), vt::Tile::tcBrick);
  EXPECT_EQ(g.GateSprite->Alpha, 0);

  for (vt::EnemySlotRecord& e : g.EnemySlot) e.Health = 0;
  audio.effects.clear();
  Frames(1);
  EXPECT_EQ(audio.effects.size(), 3u);  // three monster cries on level 1
  EXPECT_EQ(vt::TileAt(g, c, r), vt::Tile::tcEmpty);
  EXPECT_EQ(g.GateSprite->Alpha, 255);
  EXPECT_EQ(g.ScreenState, vt::Screen::ssPlay);

  g.PlayerSlot[0].X = 30 * c;
  g.PlayerSlot[0].Y = 30 * r;
  g.PlayerSlot[0].ShieldTimer = 0;
  Frames(1);  // the figure moves onto the gate at this frame's end
  EXPECT_EQ(g.ScreenState, vt::Screen::ssPlay);
  Frames(1);
  EXPECT_EQ(g.ScreenState, vt::Screen::ssLevelResult);
  EXPECT_GT(g.PlayerSlot[0].Health, 0);

  vt::ScreenClick(g);
  EXPECT_EQ(g.ScreenState, vt::Screen::ssPlay);
  EXPECT_EQ(g.LevelNumber, 2);
}

}  // namespace
