// The comforts in a network game: they change what a click does (a lost campaign level's
// «Ещё раз»), so every machine plays with the host's, whatever its own, and has its own back
// once the game is over. A host and a peer set apart stay in step on the click.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/keyboard.h"
#include "replay/format.h"
#include "support/net_sessions_fixture.h"

namespace vt::testing {
namespace {

using net::Phase;

// Whether a network game's replay says its game was played with the comforts.
bool ReplayHasComforts(const std::vector<uint8_t>& file) {
  const Outcome<replay::Replay> read = replay::ReadReplay(file, KeyboardState::kCodeCount);
  EXPECT_TRUE(read) << (read ? "" : read.Failure().reason);
  if (!read) return false;
  return std::any_of(read->events.begin(), read->events.end(),
                     [](const replay::Event& e) { return e.call == replay::Call::Comforts; });
}

TEST_F(NetSessionsTest, EveryMachinePlaysWithTheHostsComfortsAndGetsItsOwnBack) {
  struct Case {
    const char* name;
    bool host, peer;
  };
  const Case cases[] = {{"the host's on, the peer's off", true, false},
                        {"the host's off, the peer's on", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    HostGame();
    Game& hg = host->g;
    hg.Settings.Comforts = c.host;
    hg.GameMode = Mode::gmCampaign;
    for (PlayerSlotRecord& slot : hg.PlayerSlot) slot.Health = 50;
    // The pointer stays where the host started the game (the mouse moves no machine's
    // pointer in a network game): here, over «Ещё раз».
    hg.PointerSprite->X = 300;
    hg.PointerSprite->Y = 340;
    Box& peer = Join(0b0010);
    peer.g.Settings.Comforts = c.peer;
    Start();
    EXPECT_EQ(peer.g.PointerSprite->X, 300) << "the start's state brings the pointer";
    EXPECT_EQ(peer.g.Settings.Comforts, c.host) << "the host's, for the game";

    RunFrames(10);  // the level's start is noted
    // Both on the results of the level nobody survived; the peer clicks.
    for (Box* b : All()) {
      b->g.ScreenState = Screen::ssLevelResult;
      for (PlayerSlotRecord& slot : b->g.PlayerSlot) slot.Health = 0;
    }
    peer.net->InputFrom([n = 0](const Game&) mutable {
      net::LocalInput in;
      in.click = ++n == 3;
      return in;
    });
    RunFrames(40);
    if (c.host) {
      // «Ещё раз» everywhere: the level again, the game goes on, in step.
      for (Box* b : All()) {
        EXPECT_EQ(b->net->GetPhase(), Phase::Playing) << b->Log();
        EXPECT_EQ(b->g.ScreenState, Screen::ssPlay);
        EXPECT_EQ(b->g.PlayerSlot[1].Health, 50) << "as the level started";
      }
      for (Box* b : All()) b->g.ScreenState = Screen::ssMainMenu;
      RunFrames(1);
    }
    // Without the host's comforts the click leads to the menu, as the game was made.
    PumpUntilEnded();
    for (Box* b : All()) b->net->AwaitDelivery(b->g, 500);
    for (Box* b : All()) {
      ASSERT_EQ(b->net->GetPhase(), Phase::Ended) << b->Log();
      EXPECT_EQ(b->net->Notice(), "") << "no machine fell out of step: " << b->Log();
      EXPECT_GT(b->net->HashesCompared(), 0u);
      EXPECT_EQ(b->g.ScreenState, Screen::ssMainMenu);
      EXPECT_EQ(ReplayHasComforts(b->net->Replay()), c.host) << "the replay's are the game's";
    }
    EXPECT_EQ(PlayStateHash(hg), PlayStateHash(peer.g));
    EXPECT_EQ(hg.Settings.Comforts, c.host);
    EXPECT_EQ(peer.g.Settings.Comforts, c.peer) << "the peer's own, back";
  }
}

}  // namespace
}  // namespace vt::testing
