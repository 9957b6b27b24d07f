#include "arena/map.h"

#include <gtest/gtest.h>

#include "state/game.h"
#include "support/recording_host.h"

namespace {

class MapTest : public ::testing::Test {
 protected:
  MapTest() {
    // Every cell holds its own code, so an answer tells which cell was read.
    for (int c = 0; c < vt::kArenaColumns; ++c) {
      for (int r = 0; r < vt::kArenaRows; ++r) vt::ArenaCell(g, c, r) = vt::Tile{Code(c, r)};
    }
  }
  static uint8_t Code(int c, int r) { return static_cast<uint8_t>(10 + c * 11 + r); }

  vt::RecordingHost host;
  vt::RecordingAudio audio;
  vt::Game g{host, audio};
};

TEST_F(MapTest, TileAtAnswersWallOutsideThePlayfield) {
  struct Case {
    int c, r;
    vt::Tile want;
  } cases[] = {
      {20, 3, vt::Tile::tcWall}, {3, 15, vt::Tile::tcWall},    {-1, 0, vt::Tile::tcWall},
      {0, -1, vt::Tile::tcWall}, {0, 0, vt::Tile{Code(0, 0)}}, {19, 14, vt::Tile{Code(19, 14)}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(vt::TileAt(g, k.c, k.r), k.want) << k.c << "," << k.r;
  }
}

TEST_F(MapTest, PixelQueriesRoundHalvesToEvenWithInclusiveBounds) {
  constexpr int kWall = -1;
  struct Case {
    double x, y;
    int plainC, plainR;  // cell read by TileAtPixel, or kWall
    int bombC, bombR;    // cell read by TileOrBombAtPixel, or kWall
  } cases[] = {
      {15, 0, 0, 0, 0, 0},             // 0.5 -> 0
      {45, 0, 2, 0, 2, 0},             // 1.5 -> 2
      {75, 0, 2, 0, 2, 0},             // 2.5 -> 2
      {-15, -15, 0, 0, 0, 0},          // the lower bounds are inside
      {-15.5, 0, kWall, 0, kWall, 0},  //
      {0, -16, kWall, 0, kWall, 0},    //
      {585, 0, 20, 0, 20, 0},          // 19.5 -> 20: column 20 is read
      {590, 0, 20, 0, kWall, 0},       // 590 inside for one query, outside for the other
      {591, 0, kWall, 0, kWall, 0},    //
      {0, 435, 0, 14, 0, 14},          // 14.5 -> 14
      {0, 440, 0, 15, kWall, 0},       // row 15 is read by the plain query only
      {0, 441, kWall, 0, kWall, 0},    //
  };
  for (const Case& k : cases) {
    const vt::Tile plain =
        k.plainC == kWall ? vt::Tile::tcWall : vt::Tile{Code(k.plainC, k.plainR)};
    const vt::Tile bomb = k.bombC == kWall ? vt::Tile::tcWall : vt::Tile{Code(k.bombC, k.bombR)};
    EXPECT_EQ(vt::TileAtPixel(g, k.x, k.y), plain) << k.x << "," << k.y;
    EXPECT_EQ(vt::TileOrBombAtPixel(g, k.x, k.y), bomb) << k.x << "," << k.y;
  }
}

TEST_F(MapTest, TickingBombCoversItsFigureSquareTwentyPixelsRightOfItsTile) {
  g.ArenaMap.fill(vt::Tile::tcEmpty);
  vt::Sprite& figure = g.Sprites.Create(vt::SpriteKind::TImageSprite, "bomb");
  g.BombSlot[7].Sprite = &figure;
  // A bomb laid on tile (5, 5): its figure lies at (30 * 5 + 20, 30 * 5).
  figure.X = 170;
  figure.Y = 150;
  g.BombSlot[7].Fuse = 10;
  g.BombSlot[7].Active = 0;  // not looked at
  struct Case {
    double x, y;
    bool covered;
  } cases[] = {
      {150, 150, true},   // far probe point (180, 180) on the square's corner
      {170, 150, true},   //
      {200, 180, true},   // the probe point itself on the far corner
      {120, 120, false},  // all three points left of x = 170
      {201, 150, false},  //
  };
  for (const Case& k : cases) {
    EXPECT_EQ(vt::TileOrBombAtPixel(g, k.x, k.y), k.covered ? vt::Tile::tcWall : vt::Tile::tcEmpty)
        << k.x << "," << k.y;
    EXPECT_EQ(vt::TileAtPixel(g, k.x, k.y), vt::Tile::tcEmpty) << "players never see bombs";
  }
  g.BombSlot[7].Fuse = 0;  // its very last frame
  EXPECT_EQ(vt::TileOrBombAtPixel(g, 150, 150), vt::Tile::tcEmpty);
}

TEST_F(MapTest, FindFirstTileScansColumnByColumn) {
  g.ArenaMap.fill(vt::Tile::tcWall);
  vt::ArenaCell(g, 20, 0) = vt::Tile::tcEmpty;  // outside the playfield: never found
  vt::ArenaCell(g, 7, 3) = vt::Tile::tcEmpty;
  vt::ArenaCell(g, 6, 9) = vt::Tile::tcEmpty;
  int c = -1, r = -1;
  ASSERT_TRUE(vt::FindFirstTile(g, vt::Tile::tcEmpty, c, r));
  EXPECT_EQ(c, 6);
  EXPECT_EQ(r, 9);
  EXPECT_FALSE(vt::FindFirstTile(g, vt::Tile::tcBrick, c, r));
}

}  // namespace
