/*
 * Seats players in the game's slots and plays one level on the headless runner until play ends or
 * the frame limit is reached. Each frame is looked at twice for burns: before it runs, for flames
 * already lying on a figure, and after it, for a figure that lost health with no flame seen
 * beforehand. The final tile map, enemies and standing players then give the outcome.
 */
#include "measure/level_trial.h"

#include "arena/map.h"
#include "arena/players.h"
#include "engine/hit_test.h"
#include "flow/lifecycle.h"
#include "headless/runner.h"

namespace vt::measure {

void SeatPlayers(Game& g, const std::array<uint8_t, 4>& present,
                 const std::array<uint8_t, 4>& computer, int hero) {
  for (int p = 0; p < kPlayerSlots; ++p) {
    const size_t s = static_cast<size_t>(p);
    PlayerSlotRecord& pl = g.PlayerSlot[s];
    pl.Present = present[s];
    // The value is stored as given: zero means no computer player, and PlayBattle() passes its
    // strengths here.
    g.Computers.Computer[s] = computer[s];
    pl.CharacterIndex = hero;
    pl.Character = g.PlayerStack.at(static_cast<size_t>(hero));
    // The picture comes from the character's ImageIndex, so the character has to be set first.
    pl.Sprite->SetPicture(&g.PlayerImageList, pl.Character.ImageIndex);
  }
}

TrialResult PlayLevel(const std::string& dataDir, const TrialSetup& setup) {
  TrialResult result;
  headless::Runner runner(setup.seed, dataDir);
  result.error = runner.RunScript("activate\nframes 1");
  if (!result.error.empty()) return result;
  runner.SetDrawing(false);
  Game& g = runner.game();

  SeatPlayers(g, setup.present, setup.computer, setup.hero);
  g.GameMode = setup.mode;
  g.LevelNumber = setup.level;
  StartLevel(g);
  for (PlayerSlotRecord& pl : g.PlayerSlot) {
    pl.Score = 0;
    pl.Health = pl.Character.Health;
  }
  g.ScreenState = Screen::ssPlay;

  // Taken after the health was reset above, or the first frame would be measured against a stale
  // value.
  std::array<int32_t, 4> health{};
  for (int p = 0; p < kPlayerSlots; ++p)
    health[static_cast<size_t>(p)] = g.PlayerSlot[static_cast<size_t>(p)].Health;
  // A touch of a flame: its owner's, and whether a computer player laid it.
  const auto countTouch = [&](int p, const FlameSlotRecord& f) {
    // The two counts overlap: a computer player in slot 1 touched by its own flame adds one to
    // both ownBurns[1] and computerBurns[1].
    if (f.Owner == p) result.ownBurns[static_cast<size_t>(p)]++;
    if (g.Computers.Computer[f.Owner % kPlayerSlots] != 0) {
      result.computerBurns[static_cast<size_t>(p)]++;
    }
  };
  while (g.ScreenState == Screen::ssPlay && result.frames < setup.frameLimit) {
    // The flames that will touch a figure in this frame: those burning where the previous
    // frame left it, while it has no shield.
    std::array<bool, 4> unshielded{}, touched{};
    for (int p = 0; p < kPlayerSlots; ++p) {
      const PlayerSlotRecord& pl = g.PlayerSlot[static_cast<size_t>(p)];
      if (pl.Present == 0 || pl.Health <= 0 || pl.ShieldTimer > 0) continue;
      unshielded[static_cast<size_t>(p)] = true;
      for (const FlameSlotRecord& f : g.FlameSlot) {
        if (f.Life <= 0 || !CentreInSquare(*pl.Sprite, *f.Sprite)) continue;
        countTouch(p, f);
        touched[static_cast<size_t>(p)] = true;
        // One touch a frame is counted for each figure, however many flames overlap it; the first
        // in slot order gets it.
        break;
      }
    }
    result.error = runner.RunScript("frames 1");
    if (!result.error.empty()) return result;
    result.frames++;
    for (int p = 0; p < kPlayerSlots; ++p) {
      const PlayerSlotRecord& pl = g.PlayerSlot[static_cast<size_t>(p)];
      const int32_t now = pl.Health;
      const bool hurt = now < health[static_cast<size_t>(p)];
      // Only drops are added up. Health going 3, 2, 3, 2 gives a loss of 2: the gain in between
      // just moves the value the next frame is compared with.
      if (hurt) result.healthLost[static_cast<size_t>(p)] += health[static_cast<size_t>(p)] - now;
      health[static_cast<size_t>(p)] = now;
      // A bomb bursting in this frame burns a figure the same frame: its flames were not there
      // to be seen before it (this count missed them once, and showed no touches).
      if (!hurt || !unshielded[static_cast<size_t>(p)] || touched[static_cast<size_t>(p)]) continue;
      // This second look uses the figure's position after the frame, whereas the first used where
      // it stood before.
      for (const FlameSlotRecord& f : g.FlameSlot) {
        if (f.Life <= 0 || !CentreInSquare(*pl.Sprite, *f.Sprite)) continue;
        countTouch(p, f);
        break;
      }
    }
  }
  // If the frame limit stops the trial while someone still stands and the screen is still ssPlay,
  // both won and out are false.
  result.won = g.ScreenState == Screen::ssLevelResult && AnyPlayerStanding(g);
  result.out = !AnyPlayerStanding(g);
  for (const EnemySlotRecord& e : g.EnemySlot) result.enemiesLeft += e.Alive != 0;
  for (int c = 0; c < kPlayfieldColumns; ++c) {
    for (int r = 0; r < kPlayfieldRows; ++r) result.bricksLeft += TileAt(g, c, r) == Tile::tcBrick;
  }
  if (g.GateSprite) {
    // The gate counts as open once the tile under it is empty; X is made relative to the arena's
    // left edge for the lookup, while Y is used as it is.
    result.gateOpen = TileAtPixel(g, g.GateSprite->X - ArenaLeft, g.GateSprite->Y) == Tile::tcEmpty;
  }
  return result;
}

}  // namespace vt::measure
